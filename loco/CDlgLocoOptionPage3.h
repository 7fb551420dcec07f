#pragma once

#include "widgets/CPropertyPage.h"

#include <QImage>
#include <QList>

class CDlgLocoOptionSheet;
class CWrapRadioButton;
class QFrame;
class QLabel;
class QPainter;

// Page "Bild": the locomotive's picture with a preview drawn as the throttle
// draws it, a button to choose another bitmap, and the picture mode.
class CDlgLocoOptionPage3 : public CPropertyPage
{
    Q_OBJECT

public:
    enum ControlId
    {
        IdPreviewFrame = 1009,
        IdPictureText = 1128,
        IdLoad = 1125,
        IdStretch = 1126,
        IdOwnSize = 1127,
    };

    explicit CDlgLocoOptionPage3(CDlgLocoOptionSheet *sheet);

    bool HasPreview() const { return !m_bitmap.isNull(); }
    int PreviewMode() const { return m_nPictureMode; }
    // The preview rectangle in the page's coordinates.
    QRect PreviewRect() const;

    // Draws the preview, if a picture is loaded, into rect as the throttle would.
    void PaintPreview(QPainter &painter, const QRect &rect) const;

protected:
    void OnInitDialog() override;

private:
    void OnLoad();
    void OnMode(int mode);

    CDlgLocoOptionSheet *m_sheet;
    QImage m_bitmap;
    QList<QRgb> m_palette;
    int m_nPictureMode = 1;
    QString m_strPictureText;
    QFrame *m_frame = nullptr;
    QLabel *m_pictureText = nullptr;
    QWidget *m_surface = nullptr;
    CWrapRadioButton *m_stretch = nullptr;
    CWrapRadioButton *m_ownSize = nullptr;
};
