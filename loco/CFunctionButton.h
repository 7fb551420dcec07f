#pragma once

#include <QPushButton>

// A function button of the throttle: a lamp lit while the function is on,
// and the function's name, cut with "…" when it is longer than the button
// is wide; the tool tip always shows it in full. All function
// buttons are equally wide, whatever their names.
class CFunctionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CFunctionButton(QWidget *parent = nullptr);

    // The name may carry a mnemonic ("&F0").
    void SetName(const QString &name);
    const QString &Name() const { return m_name; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Characters of an average name that fit without being cut.
    static constexpr int kNameChars = 14;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Elide();
    int TextRoom() const;

    QString m_name;
};
