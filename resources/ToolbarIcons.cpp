/*
 * Paints the toolbar pictures as vector drawings and hands them out as cached icons by command id.
 * ResToolbarIcon accepts the ids listed in ButtonIds and wraps PaintButton in a painted icon
 * engine; PaintButton sorts the id by its number to one of three painters, whose switches hold the
 * drawings. The helpers leave their pen and brush set on the shared painter, so the order of calls
 * within a picture matters. A new button needs both a drawing and an entry in ButtonIds: without
 * the entry it gets a null icon, without the drawing a blank one.
 */
#include "resources/CPaintedIconEngine.h"
#include "resources/CommandIds.h"
#include "resources/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

// The toolbar pictures share the program's and the documents' look: thin
// black outlines around light fills, the track as a broad dark grey band,
// red, green and blue only as accents. They are painted in a 16 by 15 unit
// box, outlines on half units so that a ratio of 1 puts them on whole pixels.

namespace {

constexpr QSize kButtonUnits(16, 15);

const QColor kInk(0, 0, 0);
const QColor kTrack(64, 64, 64);
const QColor kPaper(255, 255, 255);
const QColor kShade(230, 240, 255);
const QColor kWarm(255, 240, 200);
const QColor kFolder(245, 205, 95);
const QColor kMetal(200, 200, 200);
const QColor kBlue(50, 90, 170);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 144, 0);

// Sets pen and brush only; the caller draws, and both stay in force until replaced. The pen is one
// unit wide and centred on the path, so an edge at 0.5 covers 0 to 1.
void Outline(QPainter &p, const QColor &fill)
{
    p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
}

// A closed shape through `corners`, filled and outlined in ink with round
// joins.
void RoundOutlined(QPainter &p, const QPolygonF &corners, const QColor &fill)
{
    QPainterPath shape;
    shape.addPolygon(corners);
    shape.closeSubpath();
    Outline(p, fill);
    // Replaces the mitre join that Outline has just set; the brush from Outline stays.
    p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.drawPath(shape);
}

// A sheet of paper with its top right corner folded over.
void Sheet(QPainter &p, qreal x, qreal y, qreal w, qreal h, const QColor &fill = kPaper)
{
    // The cut corner and the crease share this size. A sheet at x 2.5, y 0.5 and 10 wide has its
    // top edge end at 9.5 and its right edge begin at y 3.5.
    const qreal fold = 3;
    QPainterPath sheet;
    sheet.moveTo(x, y);
    sheet.lineTo(x + w - fold, y);
    sheet.lineTo(x + w, y + fold);
    sheet.lineTo(x + w, y + h);
    sheet.lineTo(x, y + h);
    sheet.closeSubpath();
    Outline(p, fill);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(x + w - fold, y);
    corner.lineTo(x + w - fold, y + fold);
    corner.lineTo(x + w, y + fold);
    // An open path is filled as if it were closed, so with the brush left on, the fill would paint
    // over the inner half of the slanted outline.
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

// Draws `count` level lines two units apart, the first at `y`: from 6.5, three lines lie at 6.5,
// 8.5 and 10.5.
void Lines(QPainter &p, qreal x, qreal y, qreal w, int count)
{
    p.setPen(QPen(kTrack, 1, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + 2 * i), QPointF(x + w, y + 2 * i));
}

// A band three units wide, centred on the line: at y 7.5 it covers 6 to 9. The flat caps end it
// exactly at its end points, so a coloured piece laid over a track covers just its own length.
void Track(QPainter &p, QPointF from, QPointF to, const QColor &colour = kTrack)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
}

// Takes whole degrees, counted anticlockwise from three o'clock; `box` bounds the full ellipse,
// which may reach far outside the picture.
void TrackArc(QPainter &p, const QRectF &box, int start, int span, const QColor &colour = kTrack)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // drawArc expects sixteenths of a degree.
    p.drawArc(box, start * 16, span * 16);
}

// The locomotive of the program's locomotive icon, at `x`, `y`.
void Loco(QPainter &p, qreal x, qreal y)
{
    Outline(p, kRed);
    p.drawRect(QRectF(x + 0.5, y + 2.5, 12, 6));
    p.drawRect(QRectF(x + 8.5, y + 0.5, 4, 2));
    // Only the fill changes; the wheels keep the ink pen. They reach down to y + 12.5, so with y
    // at 0 they dip slightly into a track band that begins at 12.
    p.setBrush(kInk);
    p.drawEllipse(QRectF(x + 1.5, y + 8.5, 4, 4));
    p.drawEllipse(QRectF(x + 7.5, y + 8.5, 4, 4));
}

// Handles the file, edit, print and about buttons; an id without a case paints nothing.
void PaintFileCommand(QPainter &p, int id)
{
    switch (id) {
    case IdFileNew:
        Sheet(p, 2.5, 0.5, 10, 14);
        Lines(p, 4.5, 6.5, 6, 3);
        break;
    case IdFileOpen: {
        Outline(p, kFolder);
        QPainterPath back;
        back.moveTo(0.5, 13.5);
        back.lineTo(0.5, 2.5);
        back.lineTo(5.5, 2.5);
        back.lineTo(6.5, 3.5);
        back.lineTo(12.5, 3.5);
        back.lineTo(12.5, 13.5);
        back.closeSubpath();
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(0.5, 13.5);
        front.lineTo(3.5, 6.5);
        front.lineTo(15.5, 6.5);
        front.lineTo(12.5, 13.5);
        front.closeSubpath();
        // Only the brush changes, so the ink pen still outlines the front, which is painted over
        // the lower part of the back.
        p.setBrush(kWarm);
        p.drawPath(front);
        break;
    }
    case IdFileSave:
        Outline(p, kBlue);
        p.drawRoundedRect(QRectF(1.5, 0.5, 13, 14), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 0.5, 7, 5));
        p.setBrush(kMetal);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        // fillRect ignores the pen, so this mark gets no outline.
        p.fillRect(QRectF(9, 1, 2, 4), kTrack);
        break;
    case IdEditCut:
        p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 0.5), QPointF(10.5, 9));
        p.drawLine(QPointF(11, 0.5), QPointF(5.5, 9));
        Outline(p, kRed);
        p.setPen(QPen(kRed, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 9.5, 4, 4));
        p.drawEllipse(QRectF(10.5, 9.5, 4, 4));
        break;
    case IdEditCopy:
        Sheet(p, 0.5, 0.5, 9, 10, kShade);
        // Painted second, so that the white sheet covers the lower right part of the shaded one.
        Sheet(p, 5.5, 3.5, 9, 11);
        Lines(p, 7.5, 8.5, 5, 3);
        break;
    case IdEditPaste:
        Outline(p, QColor(200, 150, 90));
        p.drawRoundedRect(QRectF(1.5, 1.5, 10, 13), 1, 1);
        p.setBrush(kMetal);
        p.drawRect(QRectF(4.5, 0.5, 4, 2));
        Sheet(p, 6.5, 5.5, 8, 9);
        Lines(p, 8.5, 9.5, 4, 2);
        break;
    case IdFilePrint:
        // The sheet goes first: it reaches down to 6.5, and the body, which starts at 5.5, covers
        // its foot.
        Sheet(p, 3.5, 0.5, 9, 6);
        Outline(p, kMetal);
        p.drawRoundedRect(QRectF(0.5, 5.5, 15, 6), 1, 1);
        p.setBrush(kPaper);
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        p.fillRect(QRectF(12, 7, 2, 1), kGreen);
        break;
    case IdAppAbout: {
        Outline(p, kBlue);
        p.drawEllipse(QRectF(0.5, 0, 15, 15));
        p.setPen(QPen(kPaper, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath question;
        question.moveTo(5.5, 5.5);
        // The negative span runs clockwise from the left point of the box, (5.5, 5.5), over the
        // top and the right side to the bottom, (8, 8), where the short stem takes over.
        question.arcTo(QRectF(5.5, 3, 5, 5), 180, -270);
        question.lineTo(8, 9);
        p.drawPath(question);
        // Without this the two unit wide paper pen would thicken the dot beyond its radius of 1.1.
        p.setPen(Qt::NoPen);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 11.75), 1.1, 1.1);
        break;
    }
    default:
        break;
    }
}

void PaintTool(QPainter &p, int id)
{
    const QPointF left(0, 7.5), right(16, 7.5), fork(5, 7.5);
    switch (id) {
    case IdToolSelect: {
        RoundOutlined(p, {{3.5, 0.5}, {3.5, 12.5}, {6.5, 9.5}, {9, 14.5}, {11, 13.5}, {8.5, 8.5}, {12.5, 8.5}},
                      kPaper);
        break;
    }
    case IdToolEmpty:
        p.setPen(QPen(kTrack, 1, Qt::DashLine));
        p.setBrush(kShade);
        p.drawRoundedRect(QRectF(1.5, 0.5, 13, 13), 2, 2);
        break;
    case IdToolStraight:
        Track(p, left, right);
        break;
    case IdToolCurve:
        // The ellipse is centred on (0, 16.5), so the arc meets the left edge at y 7.5, the height
        // of the straight track, and bends down out of the picture.
        TrackArc(p, QRectF(-9.5, 7.5, 19, 18), 0, 90);
        break;
    case IdToolTurnout:
        Track(p, left, right);
        // The ellipse is centred on (4, -2.5). The arc starts at its lowest point, (4, 7.5), where
        // it runs along the straight track, and climbs to about (14.4, 2.5).
        TrackArc(p, QRectF(-8, -12.5, 24, 20), 270, 60);
        break;
    case IdTool3WayTurnout:
        Track(p, left, right);
        Track(p, fork, QPointF(15, 1));
        Track(p, fork, QPointF(15, 14));
        break;
    case IdToolCrossing:
        Track(p, left, right);
        Track(p, QPointF(2, 14.5), QPointF(14, 0.5));
        break;
    case IdToolEnd:
        // The band stops at 11, just where the outline of the red block begins, so no gap shows.
        Track(p, left, QPointF(11, 7.5));
        Outline(p, kRed);
        p.drawRect(QRectF(11.5, 2.5, 3, 10));
        break;
    case IdToolSignal:
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::FlatCap));
        // The post is drawn before the head, which reaches down to 10.5 and so hides the top of
        // the post.
        p.drawLine(QPointF(8, 9), QPointF(8, 15));
        Outline(p, kTrack);
        p.drawRoundedRect(QRectF(4.5, 0.5, 7, 10), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(8, 3.5), 1.6, 1.6);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(8, 7.5), 1.6, 1.6);
        break;
    case IdPlanSize: {
        Outline(p, kShade);
        p.drawRect(QRectF(0.5, 0.5, 15, 14));
        p.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Keeps the open arrow head from being filled as a triangle.
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(3.5, 3.5), QPointF(12, 11.5));
        QPainterPath head;
        head.moveTo(12.5, 7);
        head.lineTo(12.5, 12);
        head.lineTo(7.5, 12);
        p.drawPath(head);
        break;
    }
    default:
        break;
    }
}

void PaintMode(QPainter &p, int id)
{
    switch (id) {
    case IdModeOperation:
        // The track is painted first so that the wheels stand in front of it.
        Track(p, QPointF(0, 13.5), QPointF(16, 13.5));
        Loco(p, 1.5, 0);
        break;
    case IdModeTrackEditor: {
        Track(p, QPointF(0, 12), QPointF(16, 12));
        RoundOutlined(p, {{5.5, 9.5}, {6.5, 6.5}, {12.5, 0.5}, {14.5, 2.5}, {8.5, 8.5}}, kFolder);
        break;
    }
    case IdModeDigitalEditor:
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::FlatCap));
        // Gives three pairs of lines, at y 3.5, 6.5 and 9.5. Their inner ends, at 3 and 13, touch
        // the outline of the body drawn next.
        for (qreal y = 3.5; y < 12; y += 3) {
            p.drawLine(QPointF(0, y), QPointF(3, y));
            p.drawLine(QPointF(13, y), QPointF(16, y));
        }
        Outline(p, kGreen);
        p.drawRoundedRect(QRectF(3.5, 1.5, 9, 12), 1, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(6, 4), 1, 1);
        break;
    case IdModeBlocks:
        Track(p, QPointF(0, 7.5), QPointF(16, 7.5));
        // The red stretch lies over the dark band from 4 to 12; the two upright lines, covering 3
        // to 4 and 12 to 13, close it off on both sides.
        Track(p, QPointF(4, 7.5), QPointF(12, 7.5), kRed);
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(3.5, 4), QPointF(3.5, 11));
        p.drawLine(QPointF(12.5, 4), QPointF(12.5, 11));
        break;
    case IdModeRoutes:
        Track(p, QPointF(0, 11.5), QPointF(16, 11.5));
        TrackArc(p, QRectF(-8, -4.5, 24, 16), 270, 60);
        TrackArc(p, QRectF(-8, -4.5, 24, 16), 270, 60, kGreen);
        // The branch leaves the straight track at x 4, so green up to 6 joins it without a gap,
        // while the rest of the straight track stays dark.
        Track(p, QPointF(0, 11.5), QPointF(6, 11.5), kGreen);
        break;
    default:
        break;
    }
}

void PaintButton(QPainter &p, int id)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Relies on the order of the numbers in CommandIds.h: the edit, print and about ids must not
    // lie below IdFileNew, and the other modes must lie between IdModeTrackEditor and
    // IdModeOperation. Whatever matches neither test goes to PaintTool, so a misplaced id ends in
    // a switch without its case and paints nothing.
    if (id >= IdFileNew)
        PaintFileCommand(p, id);
    else if (id >= IdModeTrackEditor && id <= IdModeOperation)
        PaintMode(p, id);
    else
        PaintTool(p, id);
}

const QList<int> &ButtonIds()
{
    static const QList<int> ids{
        IdFileNew,       IdFileOpen,        IdFileSave,          IdEditCut,    IdEditCopy,     IdEditPaste,
        IdFilePrint,     IdAppAbout,        IdToolSelect,        IdToolEmpty,  IdToolStraight, IdToolCurve,
        IdToolTurnout,   IdTool3WayTurnout, IdToolCrossing,      IdToolEnd,    IdToolSignal,   IdPlanSize,
        IdModeOperation, IdModeTrackEditor, IdModeDigitalEditor, IdModeBlocks, IdModeRoutes};
    return ids;
}

} // namespace

QIcon ResToolbarIcon(int commandId)
{
    // Shared by all calls without a lock, so call this from the GUI thread only.
    static QHash<int, QIcon> cache;
    // Refused before the cache is touched, so the cache cannot grow beyond the listed buttons.
    if (!ButtonIds().contains(commandId))
        return {};
    auto it = cache.find(commandId);
    // insert returns the new entry, so `it` can be dereferenced on both paths. The lambda holds
    // the id by value and can therefore paint after this call has returned.
    if (it == cache.end())
        it = cache.insert(
            commandId,
            CPaintedIconEngine::Icon([commandId](QPainter &p) { PaintButton(p, commandId); }, kButtonUnits));
    return *it;
}
