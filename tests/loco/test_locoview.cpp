/*
 * Drives the throttle view through a real document with simulated clicks, keys and server reports,
 * and compares the exact text lines that come out. Each test opens one or more views on a shared
 * document whose context normally records what is sent. Input on a control becomes a SET line
 * holding the view's whole driving state, while reports are handed to the document and change only
 * what the controls show. Most expectations therefore check two things: the recorded lines, and
 * the split between a view's own state and its looks. The document and its views are torn down
 * after each test.
 */
#include "LocoTestSupport.h"
#include "docview/CDocTemplate.h"
#include "loco/CFunctionButton.h"
#include "loco/CLocoView.h"
#include "loco/CSpeedSlider.h"
#include "loco/LocoButtonImages.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "locomotive/LocoPicture.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"
#include "tests/support/SpecialFiles.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <limits>
#include <memory>

namespace {

// Builds a locomotive report as if it had come from the server. functions[0] stands for F1,
// because F0 has its own field, so {1, 0, 1} means F1 on, F2 off, F3 on. At most eight values are
// copied, while count takes the full vector size, so callers pass no more than eight. The
// direction is fixed at 1.
SrcpReport LocoReport(int address, int speed, int vmax, int f0 = 0, std::vector<int> functions = {})
{
    SrcpReport report;
    report.kind = SrcpKind::LocoState;
    report.loco.address = address;
    report.loco.direction = 1;
    report.loco.speed = speed;
    report.loco.vmax = vmax;
    report.loco.f0 = uint8_t(f0);
    report.loco.count = int(functions.size());
    for (size_t k = 0; k < functions.size() && k < 8; ++k)
        report.loco.functions[k] = uint8_t(functions[k]);
    return report;
}

// Power state travels in the packed field: 1 for on, 0 for off.
SrcpReport PowerReport(bool on)
{
    SrcpReport report;
    report.kind = SrcpKind::PowerState;
    report.packed = on ? 1 : 0;
    return report;
}

// The example locomotive: M2 with address 3, three usable functions.
CLocoData M2Loco()
{
    CLocoData d;
    d.m_strProtocol = QStringLiteral("M2");
    d.m_nAddress = 3;
    d.m_nDecoderSteps = 14;
    d.m_nFunctions = 3;
    return d;
}

} // namespace

// A driving line reads: protocol, address, direction, speed, V_max, F0, function count, then the
// values from F1 on. "SET GL M2 3 1 5 0 1 3 1 1 0" is M2 address 3, direction 1, speed 5, V_max 0,
// F0 on, count 3, F1 and F2 on and a last 0. The slider runs upside down, from minus the number of
// steps up to 0, so speed 5 is slider value -5.
class TestLocoView : public QObject
{
    Q_OBJECT

    std::unique_ptr<CDocTemplate> m_template = MakeLocoDocTemplate();
    // Owns the document; m_doc is the same object seen as a CLocoDoc, so both have to be reset
    // together.
    std::unique_ptr<CDocument> m_ownedDoc;
    CLocoDoc *m_doc = nullptr;
    // Views are held by pointer so that the address Open() returns stays valid when a further view
    // makes the vector grow.
    std::vector<std::unique_ptr<CLocoView>> m_views;
    RecordingContext m_context;
    // Refers to the recorder inside m_context, so clearing m_sink.lines clears what the context
    // recorded. While m_context.sink points elsewhere, as in the loopback test, this recorder gets
    // nothing.
    RecordingSink &m_sink = m_context.recorder;

    // The first call in a test creates the document and gives it the data. Later calls in the same
    // test add another view to that document and ignore their argument. The returned view belongs
    // to m_views and lives until cleanup().
    CLocoView *Open(const CLocoData &data)
    {
        if (!m_doc) {
            // The context goes into the template before the document is created, so that what the
            // document sends ends up in the recorder.
            m_template->SetContext(&m_context);
            m_ownedDoc = m_template->CreateDocument();
            m_doc = static_cast<CLocoDoc *>(m_ownedDoc.get());
            m_doc->SetData(data);
        }
        auto view = std::make_unique<CLocoView>(m_doc);
        // The view is attached before its initial update, which already sends: GET POWER, and for
        // a locomotive with a protocol also GET GL. Tests that count lines exactly therefore clear
        // the recorder after Open(). Showing the view matters too, because isVisible() is false
        // for every child of a hidden window.
        m_doc->AddView(view.get());
        view->OnInitialUpdate();
        view->show();
        m_views.push_back(std::move(view));
        return m_views.back().get();
    }
    // The cast is unchecked, so the id must belong to a push button; the slider and the labels are
    // reached in other ways.
    static QPushButton *Button(CLocoView *view, int id)
    {
        return static_cast<QPushButton *>(view->Control(id));
    }
    // One Up key press lowers the slider value by one, which is one step faster. Five presses from
    // rest end at -5 and send five lines, speeds 1 to 5. At the top end further presses change
    // nothing.
    static void Slide(CLocoView *view, int steps)
    {
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(view->Slider(), Qt::Key_Up);
    }

private slots:
    // Test mode sends QStandardPaths to separate locations, so settings of the person running the
    // tests are neither read nor changed.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every test, also after a failed one. The views are detached while the document
    // still exists, then destroyed, and the document goes last. A test that opened nothing has an
    // empty view list, so the null m_doc is never used. Clearing m_doc makes the next Open() build
    // a fresh document.
    void cleanup()
    {
        for (auto &view : m_views)
            m_doc->RemoveView(view.get());
        m_views.clear();
        m_ownedDoc.reset();
        m_doc = nullptr;
        m_sink.lines.clear();
    }

    // An empty locomotive still shows a complete form: F0 is there, F1 to F8 are hidden and
    // disabled, and the slider range is 0 to 0. The only line sent is the power query, since a
    // locomotive query would need a protocol.
    void newLocomotiveFirstDisplay()
    {
        CLocoView *view = Open(CLocoData());
        // No protocol, nothing that names the locomotive.
        QCOMPARE(m_sink.lines, QStringList{QStringLiteral("GET POWER")});
        QCOMPARE(m_doc->GetTitle(), QStringLiteral("Neue Lok (noch kein Name vergeben)"));
        QCOMPARE(view->Slider()->minimum(), 0);
        QCOMPARE(view->Slider()->maximum(), 0);
        QVERIFY(view->FunctionButton(0)->isVisible());
        QCOMPARE(view->FunctionButton(0)->text(), QStringLiteral("F0"));
        for (int n = 1; n < 9; ++n)
            QVERIFY(!view->FunctionButton(n)->isVisible() && !view->FunctionButton(n)->isEnabled());
        QCOMPARE(static_cast<QLabel *>(view->Control(CLocoView::IdInfo))->text(),
                 QString::fromUtf8("Kein Dekoder gewählt, die Lok kann noch nicht fahren."));
        auto *pictureText = static_cast<QLabel *>(view->Control(CLocoView::IdPictureText));
        QVERIFY(pictureText->isVisible());
        QCOMPARE(pictureText->text(), QStringLiteral("Kein Bild vorhanden bzw. Bild nicht gefunden."));
        // Start and stop have no visible button here; they are reached as commands, which
        // stopAndStartAgain() exercises.
        for (int id : {CLocoView::IdStart, CLocoView::IdStop})
            QVERIFY(!view->Control(id)->isVisible() && !view->Control(id)->isEnabled());
        // The caption names what a click would do, the icon shows the present state. With power
        // on, the text offers to switch it off.
        QCOMPARE(Button(view, CLocoView::IdPower)->text(), QStringLiteral("Strom aus"));
        QCOMPARE(Button(view, CLocoView::IdPower)->icon().pixmap(16).toImage(),
                 LocoButtonImage(IdiLocoPowerOn).toImage());
        QCOMPARE(Button(view, CLocoView::IdDirection)->icon().pixmap(16).toImage(),
                 LocoButtonImage(IdiLocoDirection).toImage());
        QCOMPARE(view->MaximumClientSize(), view->size());
        // Nothing can move the slider of a locomotive without steps.
        Slide(view, 3);
        // The one line is still the GET POWER from opening. With minimum and maximum both 0 the
        // key presses change no value, so nothing is sent.
        QCOMPARE(m_sink.lines.size(), 1);
    }

    // A locomotive without a protocol cannot be named on the wire: nothing
    // drives or asks for it until the settings give it one.
    void noProtocolNoLocomotiveCommands()
    {
        CLocoData d = M2Loco();
        d.m_strProtocol.clear();
        CLocoView *view = Open(d);
        for (int id : {CLocoView::IdDirection, CLocoView::IdEmergencyStop, CLocoView::IdSlider,
                       CLocoView::IdFunction0})
            QVERIFY(!view->Control(id)->isEnabled());
        // Disabled controls are not enough, because menu commands and keys reach the view without
        // them. Each path has to refuse by itself, and so does the document's Drive().
        for (int id : {IdLocoDirection, IdLocoEmergencyStop, IdLocoFunction0, IdLocoStop})
            view->OnCommand(id);
        QTest::keyClick(view, Qt::Key_1);
        // A new connection asks for the power state again, which explains the second GET POWER
        // below. The locomotive query is left out for lack of a protocol.
        m_doc->OnServerConnected();
        m_doc->Drive(1, 3, {});
        QCOMPARE(m_sink.lines, (QStringList{QStringLiteral("GET POWER"), QStringLiteral("GET POWER")}));

        m_sink.lines.clear();
        m_doc->SetData(M2Loco());
        // Changing the document's data does not send anything on its own account here; the refresh
        // makes the view take over the new settings and ask for the locomotive's state.
        view->RefreshFromDocument();
        QCOMPARE(m_sink.lines, QStringList{QStringLiteral("GET GL M2 3")});
        QCOMPARE(view->Info(), QStringLiteral("Loknummer = 3, Dekoder = M2"));
        QVERIFY(view->Control(CLocoView::IdDirection)->isEnabled());
        view->OnCommand(IdLocoDirection);
        // Direction 1 also proves that the direction command refused above left no trace. Had it
        // flipped the direction silently, this one would have flipped it back to 0. In the same
        // way the F1 value of 0 shows that the earlier digit key was dropped.
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 0 0 0 3 0 0 0"));
    }

    // A count of 4 covers F0 to F3, so button 4 is hidden and the name given to function 5 never
    // shows. The shown steps, 100, win over the 14 decoder steps for the slider range.
    void captionsAndSliderRange()
    {
        CLocoData d = M2Loco();
        d.m_nFunctions = 4;
        d.m_nShownSteps = 100;
        d.m_strFunctionName[1] = QStringLiteral("Licht");
        d.m_strFunctionName[5] = QStringLiteral("unsichtbar");
        d.m_bMomentary[2] = 1;
        CLocoView *view = Open(d);
        QCOMPARE(view->Slider()->minimum(), -100);
        QCOMPARE(view->Slider()->maximum(), 0);
        QCOMPARE(view->Slider()->pageStep(), 1);
        QCOMPARE(view->FunctionButton(1)->text(), QStringLiteral("Licht"));
        QCOMPARE(view->FunctionButton(3)->text(), QStringLiteral("F3"));
        // A momentary button must not be checkable, or a click would leave it latched down; an
        // ordinary one keeps its checked state.
        QVERIFY(!view->FunctionButton(2)->isCheckable());
        QVERIFY(view->FunctionButton(1)->isCheckable());
        QVERIFY(!view->FunctionButton(4)->isVisible());
        QCOMPARE(m_sink.lines.last(), QStringLiteral("GET GL M2 3"));
    }

    // Walks one locomotive from rest to a full driving line. Each line repeats the whole state, so
    // the last click on F1 alone still sends direction 1, speed 5 and the F0 and F2 set before it.
    void exampleCommand()
    {
        CLocoView *view = Open(M2Loco());
        m_sink.lines.clear();
        QTest::mouseClick(Button(view, CLocoView::IdDirection), Qt::LeftButton);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 0 0 0 3 0 0 0"));
        Slide(view, 5);
        // One line for each step. Take() then hands back the newest, the one with speed 5.
        QCOMPARE(m_sink.lines.size(), 5);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 5 0 0 3 0 0 0"));
        QTest::mouseClick(view->FunctionButton(0), Qt::LeftButton);
        QTest::mouseClick(view->FunctionButton(2), Qt::LeftButton);
        m_sink.lines.clear();
        QTest::mouseClick(view->FunctionButton(1), Qt::LeftButton);
        QCOMPARE(m_sink.lines, QStringList{QStringLiteral("SET GL M2 3 1 5 0 1 3 1 1 0")});
        QVERIFY(view->FunctionButton(1)->isChecked());
        QCOMPARE(view->Slider()->value(), -5);
    }

    // A position is sent when it differs from the one last sent. Setting -4 twice and then letting
    // go of the slider would otherwise give up to three equal lines.
    void samePositionSendsOnce()
    {
        CLocoView *view = Open(M2Loco());
        m_sink.lines.clear();
        view->Slider()->setValue(-4);
        view->Slider()->setValue(-4);
        // A mouse drag ends with this signal, so it is raised by hand to check that releasing at
        // an already sent position stays silent.
        emit view->Slider()->sliderReleased();
        QCOMPARE(m_sink.lines, QStringList{QStringLiteral("SET GL M2 3 0 4 0 0 3 0 0 0")});
        QCOMPARE(view->SliderPos(), -4);
    }

    // The emergency stop is sent as direction 2 with speed 0, but the 2 is not stored: Direction()
    // stays 1. The next slider step therefore drives on with direction 1 and speed 1, counted from
    // a slider that was put back to 0.
    void emergencyStopKeepsDirection()
    {
        CLocoView *view = Open(M2Loco());
        view->OnCommand(IdLocoDirection); // direction 1
        Slide(view, 3);
        m_sink.lines.clear();
        QTest::mouseClick(Button(view, CLocoView::IdEmergencyStop), Qt::LeftButton);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 2 0 0 0 3 0 0 0"));
        QCOMPARE(view->Slider()->value(), 0);
        QCOMPARE(view->Direction(), 1);
        Slide(view, 1);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 1 0 0 3 0 0 0"));
        QVERIFY(view->OnCommand(IdLocoEmergencyStop));
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 2 0 0 0 3 0 0 0"));
    }

    // Reversing at speed would be abrupt, so a direction change goes out with speed 0 and the
    // slider returns to rest. From speed 7 in direction 0 the line carries direction 1 and speed
    // 0. A second change returns to direction 0.
    void directionStopsAndResetsSlider()
    {
        CLocoView *view = Open(M2Loco());
        Slide(view, 7);
        m_sink.lines.clear();
        QTest::mouseClick(Button(view, CLocoView::IdDirection), Qt::LeftButton);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 0 0 0 3 0 0 0"));
        QCOMPARE(view->Slider()->value(), 0);
        QCOMPARE(view->SliderPos(), 0);
        QVERIFY(view->OnCommand(IdLocoDirection));
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 0 0 0 3 0 0 0"));
    }

    // The count field is the configured number of functions, and as many values follow, up to
    // eight. Nine functions give "9" and eight values, since F0 is sent ahead of the count. V_max
    // is the number of shown steps, or 0 when none is set.
    void functionCountOnTheWire_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shownSteps");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << 0 << QStringLiteral("SET GL M2 3 0 1 0 0 0");
        QTest::newRow("one") << 1 << 0 << QStringLiteral("SET GL M2 3 0 1 0 0 1 0");
        QTest::newRow("all nine") << 9 << 0 << QStringLiteral("SET GL M2 3 0 1 0 0 9 0 0 0 0 0 0 0 0");
        QTest::newRow("shown steps as V_max") << 2 << 50 << QStringLiteral("SET GL M2 3 0 1 50 0 2 0 0");
    }
    void functionCountOnTheWire()
    {
        QFETCH(int, count);
        QFETCH(int, shownSteps);
        QFETCH(QString, line);
        CLocoData d = M2Loco();
        d.m_nFunctions = count;
        d.m_nShownSteps = shownSteps;
        CLocoView *view = Open(d);
        Slide(view, 1);
        // The opening queries are still in the recorder; Take() reads the newest line, so they do
        // not matter.
        QCOMPARE(m_sink.Take(), line);
    }

    // Three ways lead to the same toggle: a digit key on the view, a digit typed while a child has
    // the focus, and a menu command. The lines add up, F1 then F2 then F0, which shows that all of
    // them work on one state.
    void functionsByKeyAndCommand()
    {
        CLocoView *view = Open(M2Loco());
        m_sink.lines.clear();
        QTest::keyClick(view, Qt::Key_1);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 0 0 0 3 1 0 0"));
        QVERIFY(view->Function(1));
        // Typed into a control of the form, the digit reaches the throttle too.
        view->Slider()->setFocus();
        QTest::keyClick(view->Slider(), Qt::Key_2);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 0 0 0 3 1 1 0"));
        QVERIFY(view->OnCommand(IdLocoFunction0));
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 0 0 1 3 1 1 0"));
        // Functions beyond the count: nothing.
        QTest::keyClick(view, Qt::Key_3);
        QTest::keyClick(view, Qt::Key_8);
        QTest::keyClick(view, Qt::Key_9);
        // A command id inside the F0 to F8 range counts as handled even if this locomotive lacks
        // the function. An id past F8 is not the view's and returns false, so it can be offered
        // elsewhere.
        QVERIFY(view->OnCommand(IdLocoFunction0 + 5));
        QVERIFY(m_sink.lines.isEmpty());
        QVERIFY(!view->OnCommand(IdLocoFunction8 + 1));
    }

    // True needs both answers: the view must claim the command and must also enable it. The flag
    // starts as false, so a view that claims a command without deciding its state counts as
    // disabled.
    static bool Enabled(CLocoView *view, int id)
    {
        CCmdUI ui{id, false};
        return view->OnUpdateCommand(ui) && ui.enabled;
    }

    void commandStates()
    {
        CLocoView *view = Open(M2Loco());
        for (int id : {IdLocoProperties, IdLocoEmergencyStop, IdLocoDirection})
            QVERIFY(Enabled(view, id));
        CCmdUI function{IdLocoFunction0, false};
        QVERIFY(!view->OnUpdateCommand(function)); // the document decides
        // Standing, never stopped by "Anhalten": neither has anything to do.
        QVERIFY(!Enabled(view, IdLocoStart));
        QVERIFY(!Enabled(view, IdLocoStop));
        m_sink.lines.clear();
        // Invoked while disabled, both commands are still claimed as handled but send nothing.
        QVERIFY(view->OnCommand(IdLocoStart));
        QVERIFY(view->OnCommand(IdLocoStop));
        QVERIFY(m_sink.lines.isEmpty());
    }

    // "Anhalten" brings the locomotive to 0 in its direction, "Anfahren"
    // back to the speed it had; neither is an emergency stop.
    void stopAndStartAgain()
    {
        CLocoView *view = Open(M2Loco());
        view->OnCommand(IdLocoDirection);
        Slide(view, 6);
        QVERIFY(Enabled(view, IdLocoStop));
        m_sink.lines.clear();
        QVERIFY(view->OnCommand(IdLocoStop));
        // Unlike the emergency stop, the direction field keeps its 1 here, and the 6 is remembered
        // for the start command.
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 0 0 0 3 0 0 0"));
        QCOMPARE(view->Slider()->value(), 0);
        QVERIFY(!Enabled(view, IdLocoStop));
        QVERIFY(Enabled(view, IdLocoStart));
        QVERIFY(view->OnCommand(IdLocoStart));
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 1 6 0 0 3 0 0 0"));
        QCOMPARE(view->Slider()->value(), -6);
        QCOMPARE(view->SliderPos(), -6);
        QVERIFY(!Enabled(view, IdLocoStart));
        // Starting also moves the slider from 0 to -6. That movement must not send a second line,
        // so after Take() the recorder is empty.
        QVERIFY(m_sink.lines.isEmpty());
    }

    // Follows the two readouts through a drive. Direction 0 reads as backwards and 1 as forwards.
    // The emergency stop text replaces the step count until the next slider movement, which counts
    // from 0 again and so shows step 1.
    void readoutShowsSpeedDirectionAndEmergencyStop()
    {
        CLocoView *view = Open(M2Loco());
        QCOMPARE(view->SpeedReadout()->text(), QStringLiteral("Fahrstufe 0 von 14"));
        QCOMPARE(view->DirectionReadout()->text(), QStringLiteral("\u25C0 rückwärts"));
        view->OnCommand(IdLocoDirection);
        Slide(view, 4);
        QCOMPARE(view->SpeedReadout()->text(), QStringLiteral("Fahrstufe 4 von 14"));
        QCOMPARE(view->DirectionReadout()->text(), QStringLiteral("vorwärts \u25B6"));
        view->OnCommand(IdLocoEmergencyStop);
        QCOMPARE(view->SpeedReadout()->text(), QStringLiteral("Notstop"));
        Slide(view, 1);
        QCOMPARE(view->SpeedReadout()->text(), QStringLiteral("Fahrstufe 1 von 14"));
        // A report moving the thumb shows in the readout too.
        view->GetLocoDoc()->OnSrcpReport(LocoReport(3, 9, 14));
        QCOMPARE(view->SpeedReadout()->text(), QStringLiteral("Fahrstufe 9 von 14"));
    }

    // Pixels of the groove's fill colour: the filled part grows with speed.
    static int FilledPixels(CSpeedSlider *slider)
    {
        const QImage image = slider->grab().toImage();
        const QColor fill = slider->palette().color(QPalette::Highlight);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Hue is compared with some tolerance, because smoothed edges mix the fill with
                // its surroundings. The saturation limit leaves out greyish pixels, whose hue says
                // little.
                if (qAbs(c.hue() - fill.hue()) < 20 && c.saturation() > 80)
                    ++count;
            }
        }
        return count;
    }

    // With 14 decoder steps, seven key presses reach the middle and seven more the end. Only the
    // order of the three counts is checked, since the exact numbers depend on style and font.
    void grooveFillsWithSpeed()
    {
        CLocoView *view = Open(M2Loco());
        const int standing = FilledPixels(view->Slider());
        Slide(view, 7);
        const int half = FilledPixels(view->Slider());
        Slide(view, 7);
        const int full = FilledPixels(view->Slider());
        QVERIFY2(standing < half && half < full,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(standing).arg(half).arg(full)));
    }

    // The caption is shortened to fit, so all function buttons keep the same width whatever their
    // names. The full name moves to the tool tip; a function without a name shows its number
    // there.
    void functionButtonsShowStateAndFullName()
    {
        CLocoData d = M2Loco();
        d.m_strFunctionName[1] = QStringLiteral("Führerstandbeleuchtung vorne und hinten");
        CLocoView *view = Open(d);
        CFunctionButton *light = view->FunctionButton(1);
        QVERIFY2(light->text().endsWith(u'…'), qPrintable(light->text()));
        QVERIFY(light->fontMetrics().horizontalAdvance(light->text()) < light->width());
        QCOMPARE(light->toolTip(), d.m_strFunctionName[1]);
        QCOMPARE(view->FunctionButton(0)->toolTip(), QStringLiteral("F0"));
        QCOMPARE(light->width(), view->FunctionButton(0)->width());
        const QImage off = light->grab().toImage();
        QTest::mouseClick(light, Qt::LeftButton);
        QVERIFY(light->isChecked());
        const QImage on = light->grab().toImage();
        // The lamp is lit: saturated yellow where there was none.
        const auto yellow = [](const QImage &image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.hue() >= 35 && c.hue() <= 60 && c.saturation() > 150 ? 1 : 0;
                }
            return count;
        };
        // The image taken before the click is the control sample. Without it, yellow from the
        // palette could pass for the lit lamp.
        QCOMPARE(yellow(off), 0);
        QVERIFY(yellow(on) > 40);
    }

    // No control is cut at any font size, and the window is as large as
    // the form.
    void formFitsAnyFont_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("small") << 7;
        QTest::newRow("usual") << 10;
        QTest::newRow("large") << 16;
        QTest::newRow("huge") << 24;
    }
    void formFitsAnyFont()
    {
        QFETCH(int, points);
        CLocoData d = M2Loco();
        // Nine functions make every function button visible, which is the fullest form the view
        // has.
        d.m_nFunctions = 9;
        CLocoView *view = Open(d);
        QFont font = view->font();
        font.setPointSize(points);
        view->setFont(font);
        // A font change lays the form out again through the event loop, so the size is polled
        // rather than read at once.
        QTRY_COMPARE(view->size(), view->MaximumClientSize());
        // Hidden children are skipped, as they may have no sensible place. The position is mapped
        // to the view, because a child can sit inside another widget. A plain widget without a
        // layout has an invalid minimum size hint of -1 by -1 and passes the size check by itself.
        for (QWidget *child : view->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(view))
                continue;
            const QRect inView(child->mapTo(view, QPoint(0, 0)), child->size());
            QVERIFY2(view->rect().contains(inView), child->metaObject()->className());
            if (qobject_cast<CFunctionButton *>(child))
                continue; // long names are cut on purpose
            QVERIFY2(child->width() >= child->minimumSizeHint().width() &&
                         child->height() >= child->minimumSizeHint().height(),
                     qPrintable(QString::fromLatin1(child->metaObject()->className()) + u' ' +
                                child->property("text").toString()));
        }
        // For these buttons the full preferred width is demanded, not just the minimum, so that
        // icon and caption both fit.
        for (int id : {CLocoView::IdSettings, CLocoView::IdPower, CLocoView::IdDirection,
                       CLocoView::IdEmergencyStop}) {
            QPushButton *button = Button(view, id);
            QVERIFY(button->width() >= button->sizeHint().width());
        }
    }

    // A momentary function is on while its button or key is held, and off
    // again when it is let go.
    void momentaryFunction()
    {
        CLocoData d = M2Loco();
        d.m_bMomentary[0] = 1;
        d.m_bMomentary[2] = 1;
        CLocoView *view = Open(d);
        const QString on = QStringLiteral("SET GL M2 3 0 0 0 1 3 0 0 0");
        const QString off = QStringLiteral("SET GL M2 3 0 0 0 0 3 0 0 0");
        m_sink.lines.clear();
        QTest::mousePress(view->FunctionButton(0), Qt::LeftButton);
        QCOMPARE(m_sink.lines, QStringList{on});
        // While the button is held, the function is part of the driving state, and any other line
        // sent in the meantime would carry it.
        QVERIFY(view->Function(0));
        QTest::mouseRelease(view->FunctionButton(0), Qt::LeftButton);
        QCOMPARE(m_sink.lines, (QStringList{on, off}));
        QVERIFY(!view->Function(0) && !view->FunctionButton(0)->isChecked());

        // The key: on while held, however often it repeats.
        m_sink.lines.clear();
        view->setFocus();
        QTest::keyPress(view, Qt::Key_2, Qt::NoModifier);
        // The last argument marks the event as an auto-repeat, as a held key produces. It must not
        // send, or holding the key would flood the server with equal lines. Press, repeat and
        // release thus give two lines in all.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
        QApplication::sendEvent(view, &repeat);
        QCOMPARE(m_sink.lines, QStringList{QStringLiteral("SET GL M2 3 0 0 0 0 3 0 1 0")});
        QTest::keyRelease(view, Qt::Key_2, Qt::NoModifier);
        QCOMPARE(m_sink.lines.last(), off);
        QCOMPARE(m_sink.lines.size(), 2);

        // A menu command has no length: on and off again.
        m_sink.lines.clear();
        view->OnCommand(IdLocoFunction0);
        QCOMPARE(m_sink.lines, (QStringList{on, off}));

        // Reports leave momentary buttons alone, since a button that looked pressed with nobody
        // holding it would be misleading. F0 and F2 are momentary and the report sets both; of the
        // reported functions only F1 changes its look.
        view->GetLocoDoc()->OnSrcpReport(LocoReport(3, 0, 14, 1, {1, 1}));
        QVERIFY(!view->FunctionButton(0)->isChecked());
        QVERIFY(view->FunctionButton(1)->isChecked());
    }

    // Power is toggled from the last reported state, not from the last command. After the first
    // click the view still counts power as on. The off report changes text, icon and state, and
    // only then does a click send ON.
    void power()
    {
        CLocoView *view = Open(M2Loco());
        QPushButton *power = Button(view, CLocoView::IdPower);
        m_sink.lines.clear();
        QTest::mouseClick(power, Qt::LeftButton);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET POWER OFF"));
        QCOMPARE(power->text(), QStringLiteral("Strom aus")); // only a report changes it
        QVERIFY(view->PowerOn());
        view->GetLocoDoc()->OnSrcpReport(PowerReport(false));
        QCOMPARE(power->text(), QStringLiteral("Strom an"));
        QCOMPARE(power->icon().pixmap(16).toImage(), LocoButtonImage(IdiLocoPowerOff).toImage());
        QTest::mouseClick(power, Qt::LeftButton);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET POWER ON"));
        view->GetLocoDoc()->OnSrcpReport(PowerReport(true));
        QCOMPARE(power->text(), QStringLiteral("Strom aus"));
        QCOMPARE(power->icon().pixmap(16).toImage(), LocoButtonImage(IdiLocoPowerOn).toImage());
        // Accessory and feedback reports are none of the throttle's business.
        SrcpReport accessory;
        accessory.kind = SrcpKind::AccessoryState;
        accessory.packed = 3u << 16;
        view->GetLocoDoc()->OnSrcpReport(accessory);
        QCOMPARE(power->text(), QStringLiteral("Strom aus"));
        QVERIFY(m_sink.lines.isEmpty());
    }

    // Columns in order: settings, report, expected display. If the report's V_max equals the
    // slider's own range, the speed is used as it is, either as thumb or as band depending on the
    // feedback option. Otherwise it is converted and always moves the thumb.
    void speedReports_data()
    {
        QTest::addColumn<int>("shownSteps");
        QTest::addColumn<int>("decoderSteps");
        QTest::addColumn<int>("feedback");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("vmax");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("thumb");
        QTest::addColumn<bool>("band");
        QTest::addColumn<int>("bandStart");
        // The user left the thumb at -2 before each report.
        QTest::newRow("same scale moves the thumb") << 0 << 14 << 0 << 3 << 14 << 7 << -7 << false << 0;
        QTest::newRow("same scale shows a band") << 0 << 14 << 1 << 3 << 14 << 7 << -2 << true << -7;
        QTest::newRow("shown steps are the scale") << 20 << 14 << 1 << 3 << 20 << 20 << -2 << true << -20;
        // Halving rounds up so that a crawling locomotive does not look stopped: speed 1 of 28
        // becomes step 1 of 14, 0 stays 0, and 28 becomes 14.
        QTest::newRow("28 to 14, rounded up") << 0 << 14 << 0 << 3 << 28 << 1 << -1 << false << 0;
        QTest::newRow("28 to 14, option ignored") << 0 << 14 << 1 << 3 << 28 << 1 << -1 << false << 0;
        QTest::newRow("28 to 14, stop") << 0 << 14 << 0 << 3 << 28 << 0 << 0 << false << 0;
        QTest::newRow("28 to 14, full") << 0 << 14 << 0 << 3 << 28 << 28 << -14 << false << 0;
        // Other ratios are multiplied out and cut off: 63 * 28 / 128 is 13.78, which gives 13.
        QTest::newRow("128 to 28, truncated") << 0 << 28 << 0 << 3 << 128 << 63 << -13 << false << 0;
        // A V_max of 0 gives no scale to divide by, so the speed counts directly as a step, and
        // the feedback option has no effect.
        QTest::newRow("V_max 0 takes the speed") << 0 << 28 << 1 << 3 << 0 << 9 << -9 << false << 0;
        QTest::newRow("other address ignored") << 0 << 14 << 0 << 4 << 14 << 7 << -2 << false << 0;
        QTest::newRow("beyond the range stops at the top")
            << 0 << 14 << 0 << 3 << 0 << 99 << -14 << false << 0;
        // Expected is the exact result limited to 0 to 14. INT_MIN * 14 / 1 lies far below zero
        // and gives 0, while INT_MIN * 14 / -1 lies far above and gives 14. Both the product and a
        // division of INT_MIN by -1 overflow 32 bits, so the conversion needs a wider type.
        QTest::newRow("extreme values") << 0 << 14 << 0 << 3 << 1 << INT_MIN << 0 << false << 0;
        QTest::newRow("extreme V_max") << 0 << 14 << 0 << 3 << -1 << INT_MIN << -14 << false << 0;
    }
    void speedReports()
    {
        QFETCH(int, shownSteps);
        QFETCH(int, decoderSteps);
        QFETCH(int, feedback);
        QFETCH(int, address);
        QFETCH(int, vmax);
        QFETCH(int, speed);
        QFETCH(int, thumb);
        QFETCH(bool, band);
        QFETCH(int, bandStart);
        CLocoData d = M2Loco();
        d.m_nShownSteps = shownSteps;
        d.m_nDecoderSteps = decoderSteps;
        d.m_nSpeedFeedback = feedback;
        CLocoView *view = Open(d);
        Slide(view, 2);
        m_sink.lines.clear();
        view->GetLocoDoc()->OnSrcpReport(LocoReport(address, speed, vmax));
        QCOMPARE(view->Slider()->value(), thumb);
        QCOMPARE(view->Slider()->HasSelection(), band);
        if (band) {
            QCOMPARE(view->Slider()->SelectionStart(), bandStart);
            // The band reaches from the reported speed down to rest, so its end is 0 and its start
            // is the negative speed.
            QCOMPARE(view->Slider()->SelectionEnd(), 0);
        }
        QVERIFY(m_sink.lines.isEmpty()); // reports never send
        // SliderPos() is the position the view last commanded. It stays at -2 even where the
        // report has moved the visible thumb, which is what allows the next command to restore it.
        QCOMPARE(view->SliderPos(), -2);
        // The next command sends the throttle's own values and puts the thumb back.
        QTest::mouseClick(view->FunctionButton(0), Qt::LeftButton);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 2 %1 1 3 0 0 0").arg(shownSteps));
        QCOMPARE(view->Slider()->value(), -2);
    }

    // The first report carries F0 and F1 to F4, the second only F0 and F1. F4 was switched on by
    // the first and must still look on after the second, since a missing value is not the same as
    // off.
    void functionReports()
    {
        CLocoData d = M2Loco();
        d.m_nFunctions = 9;
        d.m_bMomentary[3] = 1;
        CLocoView *view = Open(d);
        view->GetLocoDoc()->OnSrcpReport(LocoReport(3, 0, 14, 1, {1, 0, 1, 1}));
        QVERIFY(view->FunctionButton(0)->isChecked());
        QVERIFY(view->FunctionButton(1)->isChecked());
        QVERIFY(!view->FunctionButton(2)->isChecked());
        QVERIFY(!view->FunctionButton(3)->isChecked()); // momentary: untouched
        QVERIFY(view->FunctionButton(4)->isChecked());
        // Functions the report does not carry keep their look; other addresses change nothing.
        view->GetLocoDoc()->OnSrcpReport(LocoReport(3, 0, 14, 0, {0}));
        QVERIFY(!view->FunctionButton(0)->isChecked());
        QVERIFY(!view->FunctionButton(1)->isChecked());
        QVERIFY(view->FunctionButton(4)->isChecked());
        view->GetLocoDoc()->OnSrcpReport(LocoReport(7, 0, 14, 1, {1, 1, 1, 1, 1, 1, 1, 1}));
        QVERIFY(!view->FunctionButton(0)->isChecked());
        // Looks are not driving state.
        for (int n = 0; n < 9; ++n)
            QVERIFY(!view->Function(n));
    }

    // Both views share one document, since the second Open() reuses it. Direction, functions and
    // speed belong to each view, so the second one sends direction 0, speed 1 and no functions
    // whatever the first has done.
    void viewsKeepTheirOwnState()
    {
        CLocoView *first = Open(M2Loco());
        CLocoView *second = Open(M2Loco());
        QTest::mouseClick(Button(first, CLocoView::IdDirection), Qt::LeftButton);
        QTest::mouseClick(first->FunctionButton(2), Qt::LeftButton);
        Slide(first, 4);
        m_sink.lines.clear();
        Slide(second, 1);
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 1 0 0 3 0 0 0"));
        QCOMPARE(first->SliderPos(), -4);
        QCOMPARE(first->Direction(), 1);
        QCOMPARE(second->Direction(), 0);
    }

    // Mode 0 stretches the picture over the frame, mode 1 keeps its size. The test picture has
    // four coloured quarters, red at the top left and yellow at the bottom right, so single pixels
    // tell where it was drawn.
    void picture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("stretched") << 0 << QSize(20, 10);
        QTest::newRow("small, centred") << 1 << QSize(20, 10);
        QTest::newRow("large, cut") << 1 << QSize(1600, 800);
    }
    void picture()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lok.bmp"));
        QVERIFY(QuadrantPicture(size.width(), size.height()).save(path, "BMP"));
        CLocoData d = M2Loco();
        d.m_strPicture = path;
        d.m_nPictureMode = mode;
        CLocoView *view = Open(d);
        QVERIFY(view->PictureLoaded());
        QVERIFY(!view->Control(CLocoView::IdPictureText)->isVisible());
        const QRect frame = view->Control(CLocoView::IdPictureFrame)->geometry();
        const QImage shot = view->grab().toImage();
        const QPoint inner = frame.topLeft() + QPoint(3, 3);
        if (mode == 0 || size.width() > frame.width()) {
            // The picture's top-left corner sits at the frame's top-left corner.
            QCOMPARE(shot.pixel(inner), qRgb(255, 0, 0));
            // Stretched, the frame's far corner shows the picture's yellow quarter. Unscaled at
            // 1600 by 800, the red quarter alone is 800 by 400 and fills the frame, so the far
            // corner is red as well.
            QCOMPARE(shot.pixel(frame.bottomRight() - QPoint(3, 3)),
                     mode == 0 ? qRgb(255, 255, 0) : qRgb(255, 0, 0));
        } else {
            // A picture of 20 by 10 does not reach the frame's corner. Its quarters are 10 by 5,
            // so offsets of 2 and 3 pixels from the centre stay inside the yellow and red ones.
            QVERIFY(shot.pixel(inner) != qRgb(255, 0, 0));
            const QPoint centre = frame.center();
            QCOMPARE(shot.pixel(centre + QPoint(2, 2)), qRgb(255, 255, 0));
            QCOMPARE(shot.pixel(centre - QPoint(3, 3)), qRgb(255, 0, 0));
        }
    }

    // Every image format Qt reads, told by the content, not the name; the
    // path stays as it was given.
    void pictureFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format"); // empty: the SVG below
        QTest::newRow("BMP") << QStringLiteral("lok.bmp") << QByteArray("BMP");
        QTest::newRow("PNG") << QStringLiteral("lok.png") << QByteArray("PNG");
        QTest::newRow("JPEG") << QStringLiteral("lok.jpg") << QByteArray("JPEG");
        QTest::newRow("SVG") << QStringLiteral("lok.svg") << QByteArray();
        QTest::newRow("PNG named .bmp") << QStringLiteral("png.bmp") << QByteArray("PNG");
    }
    void pictureFormats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (format.isEmpty()) {
            // The file object ends with this block, which closes and flushes it before the view
            // reads the picture.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                       "<rect width='10' height='5' fill='#f00'/>"
                       "<rect x='10' width='10' height='5' fill='#0f0'/>"
                       "<rect y='5' width='10' height='5' fill='#00f'/>"
                       "<rect x='10' y='5' width='10' height='5' fill='#ff0'/></svg>");
        } else {
            // The format is given explicitly, so the contents follow the format column and not the
            // file name. That is how a PNG ends up under a .bmp name.
            QVERIFY(QuadrantPicture(20, 10).save(path, format.constData(), 100));
        }
        CLocoData d = M2Loco();
        d.m_strPicture = path;
        d.m_nPictureMode = 0;
        CLocoView *view = Open(d);
        QVERIFY(view->PictureLoaded());
        QVERIFY(!view->Control(CLocoView::IdPictureText)->isVisible());
        const QRect frame = view->Control(CLocoView::IdPictureFrame)->geometry();
        const QImage shot = view->grab().toImage();
        // JPEG is lossy and scaling blends neighbouring colours, so each channel may be off by up
        // to 47.
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) < 48 && qAbs(qGreen(a) - qGreen(b)) < 48 &&
                   qAbs(qBlue(a) - qBlue(b)) < 48;
        };
        QVERIFY(near(shot.pixel(frame.topLeft() + QPoint(4, 4)), qRgb(255, 0, 0)));
        QVERIFY(near(shot.pixel(frame.bottomRight() - QPoint(4, 4)), qRgb(255, 255, 0)));
        QCOMPARE(m_doc->Data().m_strPicture, path);
        const QString filter = PictureFilter();
        for (const char *pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.svg"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), qPrintable(filter));
    }

    // A relative picture path counts from the locomotive file's folder, so
    // a locomotive and its picture can move together.
    void relativePictureBesideTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(QuadrantPicture(20, 10).save(dir.filePath(QStringLiteral("lok.bmp")), "BMP"));
        CLocoData d = M2Loco();
        d.m_strPicture = QStringLiteral("lok.bmp");
        CLocoView *view = Open(d);
        QVERIFY(!view->PictureLoaded()); // no file yet: the working folder has no lok.bmp
        // Setting the path gives the document a folder without writing a file. The picture is
        // looked up again only at the refresh.
        m_doc->SetPathName(dir.filePath(QStringLiteral("lok.lok")));
        view->RefreshFromDocument();
        QVERIFY(view->PictureLoaded());
        // The resolved path is used for loading alone; the stored one stays relative, or moving
        // the folder would break it.
        QCOMPARE(m_doc->Data().m_strPicture, QStringLiteral("lok.bmp"));
    }

    void unreadablePicture()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kaputt.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content starts with the two letters of a BMP header and then breaks off in nonsense,
        // so it passes for a BMP at first sight but cannot be decoded.
        file.write("BM kaputt");
        file.close();
        CLocoData d = M2Loco();
        d.m_strPicture = path;
        CLocoView *view = Open(d);
        QVERIFY(!view->PictureLoaded());
        QVERIFY(view->Control(CLocoView::IdPictureText)->isVisible());
        QCOMPARE(view->PictureText(), QStringLiteral("Kein Bild vorhanden bzw. Bild nicht gefunden."));
        // A picture that fails to load does not cost the user the path: it stays in the data as
        // entered.
        QCOMPARE(m_doc->Data().m_strPicture, path);
    }

    // A picture path naming a FIFO shows the missing-picture text at once
    // instead of waiting for a writer.
    void pictureFromAFifo()
    {
        QTemporaryDir dir;
        Fifo fifo(dir.filePath(QStringLiteral("lok.bmp")));
        QVERIFY(fifo.Made());
        CLocoData d = M2Loco();
        d.m_strPicture = fifo.Path();
        // The clock covers the whole of Open(), because the picture is loaded there. Opening a
        // FIFO for reading normally blocks until something opens it for writing, which never
        // happens here.
        QElapsedTimer timer;
        timer.start();
        CLocoView *view = Open(d);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
        QVERIFY(!view->PictureLoaded());
        QCOMPARE(view->PictureText(), QStringLiteral("Kein Bild vorhanden bzw. Bild nicht gefunden."));
    }

    void hugeStepCounts_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("ten million") << 10'000'000;
        QTest::newRow("2147483647") << std::numeric_limits<int>::max();
    }
    // Any number of steps paints in a few milliseconds, and the slider still
    // maps every speed: the stored steps are what goes on the wire.
    void hugeStepCounts()
    {
        QFETCH(int, steps);
        CLocoData d = M2Loco();
        d.m_nShownSteps = steps;
        CLocoView *view = Open(d);
        CSpeedSlider *slider = view->Slider();
        // The largest int still works because its negative, -2147483647, fits into an int too.
        QCOMPARE(slider->minimum(), -steps);
        // Painting must not depend on the step count: one mark for each of ten million steps would
        // never finish within the limit. Three rounds cover later paints as well as the first.
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            slider->grab();
            QVERIFY2(timer.elapsed() < 200,
                     qPrintable(QStringLiteral("paint took %1 ms").arg(timer.elapsed())));
        }
        view->GetLocoDoc()->OnSrcpReport(LocoReport(3, steps / 2, steps));
        QCOMPARE(slider->value(), -(steps / 2));
        m_sink.lines.clear();
        // The step starts from where the report put the thumb. For ten million steps the thumb is
        // at -5000000, so the line carries speed 5000001 and V_max 10000000.
        Slide(view, 1);
        QCOMPARE(m_sink.Take(),
                 QStringLiteral("SET GL M2 3 0 %1 %2 0 3 0 0 0").arg(steps / 2 + 1).arg(steps));
        slider->setValue(slider->minimum());
        // The same placeholder stands twice, so one arg() fills in both speed and V_max: full
        // speed equals the scale.
        QCOMPARE(m_sink.Take(), QStringLiteral("SET GL M2 3 0 %1 %1 0 3 0 0 0").arg(steps));
    }

    void settingsRefreshesEvenWhenCancelled()
    {
        CLocoView *view = Open(M2Loco());
        m_sink.lines.clear();
        // The timer has to be set before the click, since the click does not return while the
        // modal dialog is open. It fires inside the dialog's own event loop and cancels it.
        QTimer::singleShot(0, this, [] {
            if (auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                sheet->reject();
        });
        QTest::mouseClick(Button(view, CLocoView::IdSettings), Qt::LeftButton);
        // Cancelling still refreshes the view, which asks for the locomotive again, but the
        // document must not become modified.
        QCOMPARE(m_sink.lines, QStringList{QStringLiteral("GET GL M2 3")});
        QVERIFY(!m_doc->IsModified());
    }

    // Replaces the recorder with a real connection to check the bytes on the socket, including the
    // newline that ends each command.
    void commandsReachALoopbackServer()
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port, so parallel test runs do not collide.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        CSrcpConnection connection;
        QCOMPARE(connection.OpenPort(CSrcpConnection::Port::Command, QStringLiteral("127.0.0.1"),
                                     server.serverPort()),
                 0);
        QTRY_VERIFY(server.hasPendingConnections());
        // The server is the socket's Qt parent. Declared after it, the pointer is destroyed first,
        // and the socket leaves its parent before the server goes.
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        CLocoView *view = Open(M2Loco());
        // Switched only after Open(), so the opening queries stay in the recorder and the peer
        // receives just the two commands below.
        m_context.sink = &connection;
        QTest::mouseClick(view->FunctionButton(0), Qt::LeftButton);
        QTest::mouseClick(Button(view, CLocoView::IdPower), Qt::LeftButton);
        QByteArray received;
        // TCP may deliver the lines in pieces. Every retry appends what has arrived, until two
        // newlines are there.
        QTRY_VERIFY((received += peer->readAll()).count('\n') == 2);
        QCOMPARE(received, QByteArray("SET GL M2 3 0 0 0 1 3 0 0 0\nSET POWER OFF\n"));
        // The connection is a local object, so the context must stop pointing to it before the
        // function ends; cleanup() still works with the document afterwards.
        m_context.sink = &m_context.recorder;
    }
};

// QTEST_MAIN creates the QApplication that widgets need. As the Q_OBJECT class is declared in a
// .cpp file, its generated moc code has to be included here at the end.
QTEST_MAIN(TestLocoView)
#include "test_locoview.moc"
