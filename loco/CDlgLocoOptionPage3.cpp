/*
 * Shows the locomotive's picture and lets the user choose another bitmap and how it is drawn. The
 * page keeps the loaded bitmap and the mode; a surface widget above the group box calls back into
 * PaintPreview whenever it has to be redrawn. OnLoad and OnMode write to the sheet's working copy
 * at once, so nothing is left to collect when the page is closed, and both ask the surface to
 * repaint.
 */
#include "loco/CDlgLocoOptionPage3.h"

#include "loco/CDlgLocoOptionSheet.h"
#include "loco/CWrapRadioButton.h"
#include "locomotive/LocoPicture.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/MessageBox.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sits in the preview frame's place above the group box and draws the page's
// preview there, so that no group box decoration covers it.
class PreviewSurface : public QWidget
{
public:
    PreviewSurface(CDlgLocoOptionPage3 *page, QWidget *parent)
        : QWidget(parent)
        , m_page(page)
    {
        // The surface only shows something, so mouse events go on to the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_page->PaintPreview(painter, rect());
    }

private:
    // Not owned. The surface is a descendant of the page in the widget tree and is deleted along
    // with it.
    CDlgLocoOptionPage3 *m_page;
};

// The throttle's picture rectangle, so the preview shows what the throttle will.
constexpr QSize kPreviewSize(291, 100);
constexpr int kOptionWidth = 420;
} // namespace

CDlgLocoOptionPage3::CDlgLocoOptionPage3(CDlgLocoOptionSheet *sheet)
    : CPropertyPage(ResString(IdsLocoPictureCaption))
    , m_sheet(sheet)
{}

void CDlgLocoOptionPage3::OnInitDialog()
{
    const CLocoData &data = m_sheet->Working();
    auto *layout = new QVBoxLayout(this);

    auto *previewGroup = new QGroupBox(ResString(IdsLocoPreviewGroup), this);
    auto *previewLayout = new QGridLayout(previewGroup);
    m_frame = new QFrame(previewGroup);
    m_frame->setObjectName(QString::number(IdPreviewFrame));
    m_frame->setFixedSize(kPreviewSize);
    m_frame->setEnabled(false);
    // Hidden, but still taking its place: only its rectangle is used.
    QSizePolicy keepPlace = m_frame->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_frame->setSizePolicy(keepPlace);
    m_frame->hide();
    previewLayout->addWidget(m_frame, 0, 0, Qt::AlignCenter);
    // Same grid cell, size and alignment as the hidden frame, so the drawn preview and PreviewRect
    // cover the same place.
    m_surface = new PreviewSurface(this, previewGroup);
    m_surface->setFixedSize(kPreviewSize);
    previewLayout->addWidget(m_surface, 0, 0, Qt::AlignCenter);
    // Created after the surface and therefore stacked above it, which keeps the text readable when
    // there is no picture.
    m_pictureText = new QLabel(previewGroup);
    m_pictureText->setObjectName(QString::number(IdPictureText));
    m_pictureText->setAlignment(Qt::AlignCenter);
    m_pictureText->setWordWrap(true);
    previewLayout->addWidget(m_pictureText, 0, 0);
    layout->addWidget(previewGroup);

    auto *load = new QPushButton(ResString(IdsLocoLoadPicture), this);
    load->setObjectName(QString::number(IdLoad));
    connect(load, &QPushButton::clicked, this, &CDlgLocoOptionPage3::OnLoad);
    layout->addWidget(load, 0, Qt::AlignLeft);
    auto *hint = new QLabel(ResString(IdsLocoPictureHint), this);
    layout->addWidget(hint);

    auto *optionGroup = new QGroupBox(ResString(IdsLocoPictureOptions), this);
    auto *optionLayout = new QVBoxLayout(optionGroup);
    m_stretch = new CWrapRadioButton(ResString(IdsLocoStretch), kOptionWidth, optionGroup);
    m_stretch->setObjectName(QString::number(IdStretch));
    m_ownSize = new CWrapRadioButton(ResString(IdsLocoOwnSize), kOptionWidth, optionGroup);
    m_ownSize->setObjectName(QString::number(IdOwnSize));
    optionLayout->addWidget(m_stretch);
    optionLayout->addWidget(m_ownSize);
    layout->addWidget(optionGroup);
    layout->addStretch();
    connect(m_stretch, &QRadioButton::clicked, this, [this] { OnMode(0); });
    connect(m_ownSize, &QRadioButton::clicked, this, [this] { OnMode(1); });

    // Any stored mode other than 0 checks the own-size button. The number itself is kept and
    // passed to DrawPicture until an option is clicked, since setChecked does not emit clicked.
    m_nPictureMode = data.m_nPictureMode;
    (m_nPictureMode == 0 ? m_stretch : m_ownSize)->setChecked(true);
    // A picture that cannot be loaded at this point only brings up the text in the preview; the
    // message box is kept for a file the user has just chosen.
    const bool loaded =
        LoadPicture(PicturePath(data.m_strPicture, m_sheet->DocumentPath()), m_bitmap, m_palette);
    if (!loaded)
        m_strPictureText = ResString(IdsNoPicture);
    m_pictureText->setText(m_strPictureText);
    m_pictureText->setEnabled(!loaded);
    m_pictureText->setVisible(!loaded);
}

QRect CDlgLocoOptionPage3::PreviewRect() const
{
    // The frame exists only after OnInitDialog; until then the rectangle is empty.
    if (!m_frame)
        return {};
    // The frame's position is relative to its group box and has to be mapped to the page. A frame
    // at (20, 30) in a group box at (10, 40) gives (30, 70), with the size 291 by 100.
    return QRect(m_frame->parentWidget()->mapTo(this, m_frame->pos()), m_frame->size());
}

void CDlgLocoOptionPage3::OnLoad()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(PictureFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The page's own bitmap is handed to the loader, so the surface is repainted after a failure
    // too. The stored path changes only on success.
    if (!LoadPicture(path, m_bitmap, m_palette)) {
        ShowMessageBox(this, ResString(IdsPictureUnreadable), QMessageBox::Warning);
        m_surface->update();
        return;
    }
    m_sheet->Working().m_strPicture = path;
    // Needed when no picture could be loaded on opening and the text is still showing.
    m_pictureText->setEnabled(false);
    m_pictureText->hide();
    m_surface->update();
}

void CDlgLocoOptionPage3::OnMode(int mode)
{
    // The mode is held twice: here for painting, in the working copy for saving. Both must change
    // together.
    m_nPictureMode = mode;
    m_sheet->Working().m_nPictureMode = mode;
    m_surface->update();
}

void CDlgLocoOptionPage3::PaintPreview(QPainter &painter, const QRect &rect) const
{
    DrawPicture(painter, rect, m_bitmap, m_nPictureMode);
}
