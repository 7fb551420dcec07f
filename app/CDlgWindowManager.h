#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

// The window manager (command IdWindowManager): the open document windows
// of the MDI area by title, the current one selected. Several windows may
// be selected to save their documents, close or minimise them; one is
// activated (also by a double click), which ends the dialog. Cascading and
// tiling arrange all windows through the frame's own commands, passed in as
// `arrange` with the command id. The list follows windows that open or close
// meanwhile.
class CDlgWindowManager : public QDialog
{
    Q_OBJECT

public:
    enum Control
    {
        IdActivate = 1001,
        IdSave = 1002,
        IdClose = 1003,
        IdMinimize = 1004,
        IdCascade = 1005,
        IdTile = 1006,
    };

    CDlgWindowManager(QMdiArea *area, std::function<void(int commandId)> arrange, QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    QPushButton *Button(Control id) const;
    // The windows listed, in list order.
    QList<QMdiSubWindow *> Windows() const;

private:
    void Refresh();
    QList<QMdiSubWindow *> Selected() const;
    void UpdateButtons();
    void OnActivate();
    void OnSave();
    void OnClose();
    void OnMinimize();

    QMdiArea *m_area;
    std::function<void(int)> m_arrange;
    QListWidget *m_list = nullptr;
    QList<QPointer<QMdiSubWindow>> m_windows;
};
