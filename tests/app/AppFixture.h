#pragma once

// Helpers of the application tests: a small document type per template id
// whose documents record the reports they get, an application whose dialogs
// are answered by the test, and SRCP ports on loopback.

#include "app/CControlApp.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "main/CQuendrixApp.h"
#include "resources/MenuIds.h"
#include "srcp/SrcpMessages.h"
#include "tests/support/FileDialogAnswers.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/UserSettings.h"

#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>

struct Delivery
{
    QString document;
    SrcpReport report;
};

// Every report delivered to any fixture document, in delivery order.
inline QList<Delivery> &Deliveries()
{
    static QList<Delivery> list;
    return list;
}

// Runs for every delivery to a fixture document, after it was recorded: a
// test may make reports take time or act on one. Empty unless a test sets it.
inline std::function<void(const Delivery &)> &OnDelivery()
{
    static std::function<void(const Delivery &)> hook;
    return hook;
}

// One line of text per file; "bad" is unreadable.
class FixtureDoc : public CDocument
{
public:
    using CDocument::CDocument;
    QByteArray text;
    QList<SrcpReport> reports;
    QList<int> commands;
    int claimedId = 0; // a command this document handles
    bool declineNew = false;

    bool OnNewDocument() override { return !declineNew; }

    bool OnCommand(int id) override
    {
        if (id != claimedId)
            return false;
        commands.append(id);
        return true;
    }
    bool OnUpdateCommand(CCmdUI &ui) override { return ui.id == claimedId; }
    void OnSrcpReport(const SrcpReport &report) override
    {
        reports.append(report);
        Deliveries().append({GetTitle(), report});
        if (OnDelivery())
            OnDelivery()(Deliveries().constLast());
    }

protected:
    LoadResult LoadFromFile(const QString &path, QString &reason) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = file.errorString();
            return LoadResult::CannotOpen;
        }
        text = file.readAll();
        return text == "bad" ? LoadResult::BadFormat : LoadResult::Ok;
    }
    bool SaveToFile(const QString &path, QString &reason) override
    {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
            return true;
        reason = file.errorString();
        return false;
    }
};

class FixtureView : public QLabel, public CView
{
public:
    explicit FixtureView(CDocument *doc)
        : m_doc(doc)
    {}
    QWidget *Widget() override { return this; }
    CDocument *GetDocument() const override { return m_doc; }

    QList<int> commands;
    int claimedId = 0;
    bool OnCommand(int id) override
    {
        if (id != claimedId)
            return false;
        commands.append(id);
        return true;
    }
    bool OnUpdateCommand(CCmdUI &ui) override
    {
        if (ui.id != claimedId)
            return false;
        ui.SetCheck(true);
        return true;
    }

private:
    CDocument *m_doc;
};

// The program with both document types made of fixture documents and with
// the dialogs answered by the test.
class FixtureApp : public CQuendrixApp
{
public:
    std::function<bool()> optionsSheet = [] { return false; };
    // The kind New picks on "Neu"; -1 cancels.
    std::function<int()> newKind = [] { return -1; };
    // Answers the new/open dialog in place of newKind when set.
    std::function<bool(CDlgFileDialog &)> fileDialog;
    int newAsked = 0; // times the new/open dialog came up
    int sheetShown = 0;

protected:
    void RegisterTemplates() override
    {
        auto makeDoc = [](CDocTemplate *t) { return std::make_unique<FixtureDoc>(t); };
        auto makeView = [](CDocument *d) { return new FixtureView(d); };
        DocManager().AddDocTemplate(std::make_unique<CDocTemplate>(IdrTrackPlan, makeDoc, makeView));
        DocManager().AddDocTemplate(std::make_unique<CDocTemplate>(IdrLoco, makeDoc, makeView));
    }
    bool RunOptionsSheet() override
    {
        ++sheetShown;
        return optionsSheet();
    }
    bool RunFileDialog(CDlgFileDialog &dialog) override
    {
        ++newAsked;
        return fileDialog ? fileDialog(dialog) : AnswerNewKind(dialog, newKind());
    }
};

inline void WriteServerSettings(const QString &server, int port, int noInfoPort = 0)
{
    const auto settings = OpenUserSettings();
    settings->setValue(QStringLiteral("Settings/ServerName"), server);
    settings->setValue(QStringLiteral("Settings/PortNumber"), port);
    settings->setValue(QStringLiteral("Settings/ServerInfoPort"), noInfoPort);
}

// Settings as before a first start, naming listening loopback ports as the
// server; false when the ports cannot listen.
inline bool PrepareFirstStart(LoopbackPorts &ports)
{
    OpenUserSettings()->clear();
    if (!ports.Listen(true, true, true))
        return false;
    WriteServerSettings(QStringLiteral("127.0.0.1"), ports.Base());
    return true;
}
