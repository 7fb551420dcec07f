#pragma once

#include <QWidget>

class CSrcpLink;
class QLabel;

// The status bar's pane that says whether the program talks to the server:
// a green, yellow or red lamp and the state in words (server, port and
// protocol while connected).
class CConnectionPane : public QWidget
{
    Q_OBJECT

public:
    explicit CConnectionPane(CSrcpLink &link, QWidget *parent = nullptr);

    QString Text() const;
    QColor LampColour() const;

private:
    void ShowState();

    CSrcpLink &m_link;
    QLabel *m_lamp;
    QLabel *m_text;
};
