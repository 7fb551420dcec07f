#pragma once

#include "docview/CView.h"
#include "loco/CFunctionButton.h"
#include "locomotive/CLocoData.h"
#include "srcp/SrcpCommand.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <array>

class CLocoDoc;
class CSpeedSlider;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;

// The throttle: drives one locomotive with speed, direction, function and
// power commands and follows the server's locomotive and power reports as
// the document passes them on. Every view keeps its own driving state and
// takes each report of its locomotive into it, read as the locomotive's
// state reads it; driving never changes the document's data.
class CLocoView : public QWidget, public CView
{
    Q_OBJECT

public:
    // Control ids of the throttle form.
    enum ControlId
    {
        IdPictureFrame = 1009,
        IdPictureText = 1128,
        IdInfo = 1091,
        IdSettings = 1113,
        IdPower = 1156,
        IdStop = 1101,
        IdStart = 1102,
        IdDirection = 1103,
        IdEmergencyStop = 1100,
        IdFunction0 = 1104, // F8 is 1112
        IdSlider = 1099,
    };

    explicit CLocoView(CLocoDoc *document, QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    CDocument *GetDocument() const override;
    CLocoDoc *GetLocoDoc() const { return m_document; }

    // Lays out the form, fixes the frame's size, puts the button pictures on,
    // asks for the power state and refreshes from the document.
    void OnInitialUpdate() override;
    // Another view changed the settings: repaint only.
    void OnUpdate() override;
    QSize MaximumClientSize() const override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

    // Takes over the document's settings: title, function buttons, slider
    // range, info line and picture; asks for the locomotive's state.
    void RefreshFromDocument();
    // Asks the server for the power state and the locomotive's state; the
    // document asks for it when the server is connected anew.
    void AskForState();

    QWidget *Control(int id) const { return m_controls.value(id); }
    CSpeedSlider *Slider() const { return m_slider; }
    QLabel *SpeedReadout() const { return m_speed; }
    QLabel *DirectionReadout() const { return m_direction; }
    CFunctionButton *FunctionButton(int n) const { return m_functionButtons.at(n); }

    bool PowerOn() const { return m_bPowerOn; }
    int Direction() const { return m_nDirection; }
    int SliderPos() const { return m_nSliderPos; }
    bool Function(int n) const { return m_bFunction.at(n); }
    bool PictureLoaded() const { return m_bPictureLoaded; }
    const QString &Info() const { return m_strInfo; }
    const QString &PictureText() const { return m_strPictureText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The keys 0 to 8 switch F0 to F8: a latching function at each press, a
    // momentary one on while the key is held.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildForm();
    QPushButton *AddButton(int id, const QString &text, QBoxLayout *column);
    void Send(const SrcpCommand &command);
    void SendLocoCommand(int direction, int speed);
    void PutThumb(int pos);
    void OnSliderScroll();
    void OnDirection();
    void OnEmergencyStop();
    void OnStop();
    void OnStart();
    void ToggleFunction(int n);
    // A momentary function: on while its button or key is held.
    bool IsMomentary(int n) const;
    void HoldFunction(int n, bool on);
    // The usable function a key stands for; -1 for none.
    int FunctionOfKey(const QKeyEvent *event) const;
    void ReleaseHeldKeys();
    // The speed step shown by the slider, the highest step and the direction.
    void ShowDrivingState();
    void OnPower();
    void OnSettings();
    void ApplyLocoReport();
    void ApplyPowerReport(bool on);
    void SetFunctionLook(int n, bool pressed);

    CLocoDoc *m_document;

    bool m_bPowerOn = true;
    bool m_bPowerShown = false;
    int m_nDirection = 0;
    int m_nSliderPos = 0;
    std::array<bool, CLocoData::kFunctionCount> m_bFunction{};
    std::array<bool, CLocoData::kFunctionCount> m_bKeyHeld{};
    bool m_bPictureLoaded = false;
    QString m_strInfo;
    QString m_strPictureText;
    QImage m_picture;
    struct PictureKey
    {
        QSize size;
        qreal ratio = 0;
        int mode = -1;
        qint64 image = 0;
        bool operator==(const PictureKey &) const = default;
    };
    PictureKey m_shownPictureKey;
    QPixmap m_shownPicture;
    QList<QRgb> m_palette;

    // Where "Anhalten" left the slider, for "Anfahren" to return to.
    int m_nResumePos = 0;
    bool m_bEmergencyStopped = false;

    bool m_bPlacingThumb = false;
    QHash<int, QWidget *> m_controls;
    QFrame *m_pictureFrame = nullptr;
    QLabel *m_pictureText = nullptr;
    QLabel *m_info = nullptr;
    CSpeedSlider *m_slider = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_direction = nullptr;
    QPushButton *m_power = nullptr;
    std::array<CFunctionButton *, CLocoData::kFunctionCount> m_functionButtons{};
};
