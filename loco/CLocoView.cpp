/*
 * The throttle window of one locomotive: it builds its form in code and turns clicks, slider
 * moves, keys and menu commands into drive commands. What the user last commanded is kept in
 * m_nSliderPos, m_nDirection and m_bFunction, and SendLocoCommand passes all of it on through the
 * document each time. Reports from the server change only what the widgets show, not this
 * commanded state. RefreshFromDocument fits the controls to the data and must run before the
 * slider has a usable range.
 */
#include "loco/CLocoView.h"

#include "docview/IAppContext.h"
#include "loco/CFunctionButton.h"
#include "loco/CSpeedSlider.h"
#include "loco/LocoButtonImages.h"
#include "locodoc/CLocoDoc.h"
#include "locomotive/LocoPicture.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "srcp/ISrcpSink.h"
#include "srcp/SrcpMessages.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <limits>
#include <utility>

namespace {

// Picture frame and slider keep the proportions of the classic form in
// dialog units of the 8-point dialog font, grown with the font in use.
QSize Dlu(const QFontMetrics &metrics, int w, int h)
{
    const qreal scale = qMax(1.0, metrics.height() / 13.0);
    // The integer products come first and drop their fraction: 194 by 62 gives 291 by 100 at a
    // font height of 13 or less. A height of 26 doubles that to 582 by 200.
    return QSize(qRound(w * 3 / 2 * scale), qRound(h * 13 / 8 * scale));
}

// A thumb position from a wire value, kept inside what an int slider holds.
int Thumb(qint64 value)
{
    // The lower bound is one above the smallest int because positions are negated to get a speed,
    // and the smallest int has no positive counterpart.
    return int(
        qBound<qint64>(qint64(std::numeric_limits<int>::min()) + 1, value, std::numeric_limits<int>::max()));
}

} // namespace

CLocoView::CLocoView(CLocoDoc *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    // The form comes first, since the slots connected below use its widgets.
    BuildForm();
    connect(&document->State(), &CLocoState::Changed, this, [this](CLocoState::Change change) {
        // Other kinds of change are ignored here; ApplyLocoReport needs a last report to exist.
        if (change == CLocoState::Change::Reported)
            ApplyLocoReport();
    });
    connect(document, &CLocoDoc::PowerReported, this, &CLocoView::ApplyPowerReport);
    connect(document, &CLocoDoc::StateWanted, this, &CLocoView::AskForState);
}

CDocument *CLocoView::GetDocument() const
{
    return m_document;
}

QPushButton *CLocoView::AddButton(int id, const QString &text, QBoxLayout *column)
{
    auto *button = new QPushButton(text, this);
    button->setIconSize(QSize(16, 16));
    column->addWidget(button);
    // Registered under its id so that later code can fetch the button through Control(id).
    m_controls.insert(id, button);
    return button;
}

void CLocoView::BuildForm()
{
    setFocusPolicy(Qt::StrongFocus);
    auto *form = new QVBoxLayout(this);
    // The window is exactly as large as its content needs, at any font.
    form->setSizeConstraint(QLayout::SetFixedSize);

    m_pictureFrame = new QFrame(this);
    m_pictureFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_pictureFrame->setMinimumSize(Dlu(fontMetrics(), 194, 62));
    m_controls.insert(IdPictureFrame, m_pictureFrame);
    m_pictureText = new QLabel(ResString(IdsThrottlePictureText), m_pictureFrame);
    m_pictureText->setAlignment(Qt::AlignCenter);
    m_pictureText->setWordWrap(true);
    (new QVBoxLayout(m_pictureFrame))->addWidget(m_pictureText);
    m_controls.insert(IdPictureText, m_pictureText);
    form->addWidget(m_pictureFrame);

    m_info = new QLabel(ResString(IdsThrottleInfo), this);
    m_controls.insert(IdInfo, m_info);
    form->addWidget(m_info);

    auto *controls = new QHBoxLayout;
    form->addLayout(controls);
    auto *buttons = new QVBoxLayout;
    controls->addLayout(buttons);
    connect(AddButton(IdSettings, ResString(IdsThrottleSettings), buttons), &QPushButton::clicked, this,
            &CLocoView::OnSettings);
    m_power = AddButton(IdPower, ResString(IdsPowerOff), buttons);
    connect(m_power, &QPushButton::clicked, this, &CLocoView::OnPower);
    connect(AddButton(IdDirection, ResString(IdsThrottleDirection), buttons), &QPushButton::clicked, this,
            &CLocoView::OnDirection);
    connect(AddButton(IdEmergencyStop, ResString(IdsThrottleEmergencyStop), buttons), &QPushButton::clicked,
            this, &CLocoView::OnEmergencyStop);
    for (int id : {IdStart, IdStop}) {
        QPushButton *button =
            AddButton(id, ResString(id == IdStart ? IdsThrottleStart : IdsThrottleStop), buttons);
        // Start and stop stay out of sight, but they must exist: OnInitialUpdate sets their icons.
        // The actions themselves are reached through OnCommand.
        button->setEnabled(false);
        button->hide();
    }
    buttons->addStretch();

    auto *functions = new QVBoxLayout;
    controls->addLayout(functions);
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        auto *button = new CFunctionButton(this);
        button->SetName(ResString(IdsThrottleFunction).arg(n));
        // All three signals are connected for every button and ask IsMomentary when they fire, so
        // a change in the settings takes effect without reconnecting. An ordinary function acts on
        // the click, a momentary one on press and release.
        connect(button, &QPushButton::clicked, this, [this, n] {
            if (!IsMomentary(n))
                ToggleFunction(n);
        });
        connect(button, &QPushButton::pressed, this, [this, n] {
            if (IsMomentary(n))
                HoldFunction(n, true);
        });
        connect(button, &QPushButton::released, this, [this, n] {
            if (IsMomentary(n))
                HoldFunction(n, false);
        });
        functions->addWidget(button);
        m_controls.insert(IdFunction0 + n, button);
        m_functionButtons[n] = button;
    }
    functions->addStretch();

    auto *drive = new QVBoxLayout;
    controls->addLayout(drive);
    m_speed = new QLabel(this);
    m_speed->setAlignment(Qt::AlignCenter);
    QFont bold = m_speed->font();
    bold.setBold(true);
    m_speed->setFont(bold);
    drive->addWidget(m_speed);
    m_slider = new CSpeedSlider(this);
    m_slider->setMinimumSize(Dlu(fontMetrics(), 33, 110));
    // Without a range the slider cannot leave 0 until RefreshFromDocument sets the real one.
    m_slider->setRange(0, 0);
    m_controls.insert(IdSlider, m_slider);
    drive->addWidget(m_slider, 1, Qt::AlignHCenter);
    m_direction = new QLabel(this);
    m_direction->setAlignment(Qt::AlignCenter);
    drive->addWidget(m_direction);
    connect(m_slider, &QSlider::valueChanged, this, &CLocoView::OnSliderScroll);
    // A release after a move that was already sent does nothing, because OnSliderScroll compares
    // the thumb with m_nSliderPos.
    connect(m_slider, &QSlider::sliderReleased, this, &CLocoView::OnSliderScroll);
    // Runs for thumbs placed by the program too, so the label follows a reported speed even though
    // OnSliderScroll ignores that move.
    connect(m_slider, &QSlider::valueChanged, this, &CLocoView::ShowDrivingState);
    ShowDrivingState();
}

QSize CLocoView::MaximumClientSize() const
{
    return sizeHint();
}

void CLocoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new font or longer texts change the form's size: the frame follows.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        QMetaObject::invokeMethod(frame, &QWidget::adjustSize, Qt::QueuedConnection);
}

void CLocoView::ShowDrivingState()
{
    // The slider holds speeds negated, from minus the highest step up to 0. With a range of -28 to
    // 0, a value of -10 is shown as 10 of 28.
    const int highest = -m_slider->minimum();
    m_speed->setText(m_bEmergencyStopped ? ResString(IdsThrottleEmergencyStopped)
                                         : ResString(IdsThrottleSpeed).arg(-m_slider->value()).arg(highest));
    m_speed->setForegroundRole(m_bEmergencyStopped ? QPalette::Highlight : QPalette::WindowText);
    // An emergency stop does not change m_nDirection, so the label keeps the direction set before
    // it.
    m_direction->setText(ResString(m_nDirection == 1 ? IdsThrottleForward : IdsThrottleBackward));
}

void CLocoView::OnInitialUpdate()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->adjustSize();
    // Gives the power button its first icon and text; m_bPowerShown, still unset, lets the call
    // through although the state is the same.
    ApplyPowerReport(m_bPowerOn);
    static_cast<QPushButton *>(Control(IdDirection))->setIcon(LocoButtonImage(IdiLocoDirection));
    static_cast<QPushButton *>(Control(IdStart))->setIcon(LocoButtonImage(IdiLocoStart));
    static_cast<QPushButton *>(Control(IdStop))->setIcon(LocoButtonImage(IdiLocoStop));
    static_cast<QPushButton *>(Control(IdEmergencyStop))->setIcon(LocoButtonImage(IdiLocoEmergencyStop));
    Send(Srcp::QueryPower{});
    RefreshFromDocument();
}

void CLocoView::OnUpdate()
{
    update();
}

// Brings every control in line with the document's data, then asks the server for the locomotive's
// state. It runs at the first showing and after the settings sheet closes, so each step must also
// undo what earlier data left behind.
void CLocoView::RefreshFromDocument()
{
    const CLocoData &data = m_document->Data();
    m_document->SetTitle(data.m_strName);
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        CFunctionButton *button = m_functionButtons[n];
        // Unchecking has to come first: setChecked does nothing on a button that is not checkable.
        if (data.m_bMomentary[n])
            button->setChecked(false);
        button->setCheckable(!data.m_bMomentary[n]);
        const bool usable = data.IsFunctionUsable(n);
        // An unusable function keeps its old text, which is not seen because the button is hidden
        // below.
        if (usable)
            button->SetName(data.m_strFunctionName[n].isEmpty() ? ResString(IdsThrottleUnnamedFunction).arg(n)
                                                                : data.m_strFunctionName[n]);
        button->setEnabled(usable && m_document->CanDrive());
        button->setVisible(usable);
    }
    Control(IdDirection)->setEnabled(m_document->CanDrive());
    Control(IdEmergencyStop)->setEnabled(m_document->CanDrive());
    m_slider->setEnabled(m_document->CanDrive());

    // Both setRange and setValue can emit valueChanged. The flag makes OnSliderScroll ignore that,
    // as otherwise refreshing the window would send a drive command.
    m_bPlacingThumb = true;
    // Widened before the negation and then bounded, so an extreme scale from a file still gives a
    // valid int. A scale of 28 gives the range -28 to 0.
    m_slider->setRange(Thumb(-qint64(data.Scale())), 0);
    m_slider->setValue(0);
    m_bPlacingThumb = false;
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    ShowDrivingState();

    if (m_document->CanDrive()) {
        // The thumb was just set to 0; the answer to this query lets ApplyLocoReport show the real
        // state.
        Send(Srcp::QueryLoco{m_document->Decoder()});
        m_strInfo = ResString(IdsLocoInfo).arg(QString::number(data.m_nAddress), data.m_strProtocol);
    } else {
        m_strInfo = ResString(IdsThrottleNoProtocol);
    }

    // The document's path is passed along because a relative picture path counts from it.
    m_bPictureLoaded =
        LoadPicture(PicturePath(data.m_strPicture, m_document->GetPathName()), m_picture, m_palette);
    if (!m_bPictureLoaded)
        m_strPictureText = ResString(IdsNoPicture);
    m_pictureText->setEnabled(!m_bPictureLoaded);
    m_pictureText->setVisible(!m_bPictureLoaded);
    update();

    m_pictureText->setText(m_strPictureText);
    m_info->setText(m_strInfo);
}

// Unlike RefreshFromDocument this leaves the controls alone and only asks; the reports that come
// back update them.
void CLocoView::AskForState()
{
    Send(Srcp::QueryPower{});
    if (m_document->CanDrive())
        Send(Srcp::QueryLoco{m_document->Decoder()});
}

void CLocoView::Send(const SrcpCommand &command)
{
    m_document->Context().CommandSink().Send(command);
}

// Every drive command of this window goes through here. Callers first store the new position in
// m_nSliderPos and pass its negated value as speed, because PutThumb then moves the thumb to that
// stored position. Each command carries all function states, not just the one that changed.
void CLocoView::SendLocoCommand(int direction, int speed)
{
    m_document->Drive(direction, speed, m_bFunction);
    // Direction 2 marks an emergency stop. It is never stored in m_nDirection, so the next
    // ordinary command carries 0 or 1 again and clears the flag.
    m_bEmergencyStopped = direction == 2;
    PutThumb(m_nSliderPos);
    ShowDrivingState();
}

void CLocoView::PutThumb(int pos)
{
    // Keeps the thumb's own valueChanged from being taken for a move by the user and sent as a
    // command.
    m_bPlacingThumb = true;
    m_slider->setValue(pos);
    m_bPlacingThumb = false;
    m_slider->update();
}

void CLocoView::OnSliderScroll()
{
    if (m_bPlacingThumb)
        return;
    const int pos = m_slider->value();
    // Stops repeats: valueChanged and sliderReleased both arrive here for a single drag.
    if (pos == m_nSliderPos)
        return;
    m_nSliderPos = pos;
    SendLocoCommand(m_nDirection, -m_nSliderPos);
}

// Reversing always commands speed 0 as well, so the locomotive does not keep its speed into the
// other direction.
void CLocoView::OnDirection()
{
    m_nDirection = m_nDirection == 0 ? 1 : 0;
    m_nSliderPos = 0;
    SendLocoCommand(m_nDirection, 0);
}

void CLocoView::OnEmergencyStop()
{
    // The position is not saved in m_nResumePos, so OnStart can only return to a speed that an
    // earlier OnStop stored.
    m_nSliderPos = 0;
    SendLocoCommand(2, 0);
}

void CLocoView::OnStop()
{
    if (m_nSliderPos == 0)
        return;
    // Saved before it is cleared: stopping at -12 stores -12, and OnStart then sends speed 12 in
    // the current direction. The check above keeps a second stop from overwriting it with 0.
    m_nResumePos = m_nSliderPos;
    m_nSliderPos = 0;
    SendLocoCommand(m_nDirection, 0);
}

void CLocoView::OnStart()
{
    if (m_nSliderPos != 0 || m_nResumePos == 0)
        return;
    m_nSliderPos = m_nResumePos;
    SendLocoCommand(m_nDirection, -m_nSliderPos);
}

void CLocoView::ToggleFunction(int n)
{
    // Flips the commanded state, not the button's look, so keys and menu commands work the same
    // way as a click.
    m_bFunction[n] = !m_bFunction[n];
    SendLocoCommand(m_nDirection, -m_nSliderPos);
}

bool CLocoView::IsMomentary(int n) const
{
    return m_document->Data().m_bMomentary[size_t(n)] != 0;
}

void CLocoView::HoldFunction(int n, bool on)
{
    // Mouse, key and menu can all hold the same function; a state that is already set sends
    // nothing.
    if (m_bFunction[n] == on)
        return;
    m_bFunction[n] = on;
    SendLocoCommand(m_nDirection, -m_nSliderPos);
}

void CLocoView::OnPower()
{
    // Asks for the opposite state but leaves m_bPowerOn alone; the button changes when
    // ApplyPowerReport receives the new state.
    Send(Srcp::SwitchPower{!m_bPowerOn});
}

void CLocoView::OnSettings()
{
    m_document->EditSettings(this);
    RefreshFromDocument();
}

// True means the command is dealt with, even when nothing was sent because driving is not possible
// or the function is unusable.
bool CLocoView::OnCommand(int id)
{
    if (id == IdLocoProperties) {
        OnSettings();
        return true;
    }
    const int n = id - IdLocoFunction0;
    const bool function = n >= 0 && n < CLocoData::kFunctionCount;
    // The range test needs the ids from IdLocoStart to IdLocoDirection to be exactly the four
    // handled in the switch. Only function ids then get past it, where n is a valid index.
    if (!function && (id < IdLocoStart || id > IdLocoDirection))
        return false;
    // Driving waits for a protocol; the window says so.
    if (!m_document->CanDrive())
        return true;
    switch (id) {
    case IdLocoStart:
        OnStart();
        return true;
    case IdLocoStop:
        OnStop();
        return true;
    case IdLocoEmergencyStop:
        OnEmergencyStop();
        return true;
    case IdLocoDirection:
        OnDirection();
        return true;
    default:
        break;
    }
    if (!m_document->Data().IsFunctionUsable(n))
        return true;
    // A command has no length: a momentary function goes on and off again.
    if (IsMomentary(n)) {
        HoldFunction(n, true);
        HoldFunction(n, false);
    } else {
        ToggleFunction(n);
    }
    return true;
}

bool CLocoView::OnUpdateCommand(CCmdUI &ui)
{
    // Relies on IdLocoProperties being the lowest and IdLocoDirection the highest id of this
    // window's own commands.
    if (ui.id < IdLocoProperties || ui.id > IdLocoDirection)
        return false; // the function commands' state belongs to the document
    if (ui.id == IdLocoProperties)
        ui.Enable(true);
    else if (!m_document->CanDrive())
        ui.Enable(false);
    else if (ui.id == IdLocoStart)
        ui.Enable(m_nSliderPos == 0 && m_nResumePos != 0);
    else if (ui.id == IdLocoStop)
        ui.Enable(m_nSliderPos != 0);
    else
        ui.Enable(true);
    return true;
}

// Maps the keys "0" to "8" to functions 0 to 8 and gives -1 for anything else, for unusable
// functions and while driving is not possible. The result is used as an array index, so the
// highest key must stay below kFunctionCount.
int CLocoView::FunctionOfKey(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (text.size() != 1 || text[0] < u'0' || text[0] > u'8' || !m_document->CanDrive())
        return -1;
    const int n = text[0].unicode() - u'0';
    return m_document->Data().IsFunctionUsable(n) ? n : -1;
}

bool CLocoView::event(QEvent *event)
{
    // The key of a momentary function comes here, not to the frame's
    // shortcut for it, so that its release is seen too.
    if (event->type() == QEvent::ShortcutOverride) {
        const int n = FunctionOfKey(static_cast<QKeyEvent *>(event));
        // Other functions are left to the frame's shortcut; keyPressEvent toggles them when the
        // key arrives as a plain press.
        if (n >= 0 && IsMomentary(n)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void CLocoView::keyPressEvent(QKeyEvent *event)
{
    const int n = FunctionOfKey(event);
    if (n >= 0 && !IsMomentary(n)) {
        // Key repeat is filtered out only for momentary functions, in the branch below, where the
        // first press already holds the function on.
        ToggleFunction(n);
    } else if (n >= 0 && !event->isAutoRepeat()) {
        m_bKeyHeld[n] = true;
        HoldFunction(n, true);
    }
    QWidget::keyPressEvent(event);
}

void CLocoView::keyReleaseEvent(QKeyEvent *event)
{
    const int n = FunctionOfKey(event);
    // A held key can produce repeated releases as well; skipping those keeps the function on until
    // the real one. m_bKeyHeld limits this to keys whose press was seen here.
    if (n >= 0 && m_bKeyHeld[n] && !event->isAutoRepeat()) {
        m_bKeyHeld[n] = false;
        HoldFunction(n, false);
    }
    QWidget::keyReleaseEvent(event);
}

// A window that loses the keyboard never hears the release of a held key.
void CLocoView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        ReleaseHeldKeys();
    QWidget::changeEvent(event);
}

void CLocoView::ReleaseHeldKeys()
{
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        // Reads and clears the mark in one step, so a release that still arrives later finds
        // nothing to do.
        if (std::exchange(m_bKeyHeld[n], false))
            HoldFunction(n, false);
    }
}

void CLocoView::ApplyLocoReport()
{
    const CLocoData &data = m_document->Data();
    const SrcpGLInfo &info = *m_document->State().LastReport();
    const CLocoState::Reading reading = CLocoState::Read(data.Scale(), info);
    // With feedback setting 1 and matching scales, the reported speed is drawn as a selection and
    // the thumb stays where the user put it: speed 10 marks -10 to 0. In all other cases the thumb
    // moves to the step that Read worked out.
    if (info.vmax == data.Scale() && data.m_nSpeedFeedback == 1)
        m_slider->SetSelection(Thumb(-qint64(info.speed)), 0);
    else
        PutThumb(-reading.step);
    for (int n = 0; n < reading.functionCount; ++n)
        SetFunctionLook(n, reading.functions[size_t(n)]);
}

void CLocoView::SetFunctionLook(int n, bool pressed)
{
    // Momentary buttons are not checkable and show only the press itself. For the others,
    // setChecked emits no clicked signal, so a report never sends a command back.
    if (!m_document->Data().m_bMomentary[n])
        m_functionButtons[n]->setChecked(pressed);
}

void CLocoView::ApplyPowerReport(bool on)
{
    // A new icon lays the form out again; an unchanged state changes nothing.
    if (m_bPowerShown && on == m_bPowerOn)
        return;
    m_bPowerShown = true;
    m_power->setIcon(LocoButtonImage(on ? IdiLocoPowerOn : IdiLocoPowerOff));
    // The text names what a click will do, so it offers "off" while the power is on.
    m_power->setText(ResString(on ? IdsPowerOff : IdsPowerOn));
    m_bPowerOn = on;
}

void CLocoView::paintEvent(QPaintEvent *)
{
    if (!m_bPictureLoaded)
        return;
    const QRect frame = m_pictureFrame->geometry();
    const qreal ratio = devicePixelRatioF();
    const int mode = m_document->Data().m_nPictureMode;
    // Drawing the file's picture means converting and scaling it; a driven
    // throttle repaints often, so that is done once per size and picture.
    const PictureKey key{frame.size(), ratio, mode, m_picture.cacheKey()};
    if (key != m_shownPictureKey) {
        // Allocated in device pixels: a frame of 300 by 100 at ratio 2 needs 600 by 200. Setting
        // the ratio before painting lets DrawPicture work in the frame's own units.
        m_shownPicture = QPixmap(frame.size() * ratio);
        m_shownPicture.setDevicePixelRatio(ratio);
        // A new pixmap has undefined contents; clearing it lets the window show wherever the
        // picture does not reach.
        m_shownPicture.fill(Qt::transparent);
        QPainter cache(&m_shownPicture);
        DrawPicture(cache, QRect(QPoint(0, 0), frame.size()), m_picture, mode);
        m_shownPictureKey = key;
    }
    QPainter painter(this);
    // Painted on the view itself at the frame's position; the frame is a child widget and draws
    // its border on top.
    painter.drawPixmap(frame.topLeft(), m_shownPicture);
}
