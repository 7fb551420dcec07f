/*
 * Drives the document manager through creating, opening, listing, following, saving and closing
 * documents made by fixture classes. Two templates, registered once in the set-up, supply the
 * documents and views for most tests; after each test all documents are closed and the recorded
 * messages dropped. Message boxes are answered with the current value of a shared member, so a
 * test that changes it puts it back.
 */
#include "AppFixture.h"
#include "docview/CChildFrame.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "resources/MenuIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"

#include <QFile>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Two document classes, as the program has track plans and locomotives.
class PlanFixtureDoc : public FixtureDoc
{
    Q_OBJECT

public:
    using FixtureDoc::FixtureDoc;
};

// Adds nothing but a meta-object of its own through Q_OBJECT, and that is what the manager's lists
// by class go by.
class LocoFixtureDoc : public FixtureDoc
{
    Q_OBJECT

public:
    using FixtureDoc::FixtureDoc;
};

class TestDocView : public QObject
{
    Q_OBJECT

    QMdiArea area;
    CDocManager manager;
    // The manager owns both templates, which are moved into it; these pointers only refer to them
    // and last as long as it does.
    CDocTemplate *plans = nullptr;
    CDocTemplate *locos = nullptr;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

private slots:
    void initTestCase()
    {
        manager.SetMdiArea(&area);
        auto makeDoc = [](CDocTemplate *t) { return std::make_unique<FixtureDoc>(t); };
        auto makeView = [](CDocument *d) { return new FixtureView(d); };
        plans = manager.AddDocTemplate(std::make_unique<CDocTemplate>(IdrTrackPlan, makeDoc, makeView));
        locos = manager.AddDocTemplate(std::make_unique<CDocTemplate>(IdrLoco, makeDoc, makeView));
        // The answer is read through the member each time a box comes up, so a test can change it
        // between two boxes.
        RecordMessageBoxes(messages, [this] { return answer; });
    }

    void cleanup()
    {
        manager.CloseAllDocuments();
        // Emptied after the closing, so that a box raised by the closing does not count in the
        // next test.
        messages.clear();
    }

    // Documents are listed and followed by the class their template
    // declares; a template that declares none lists under no class.
    void documentsAreListedByDeclaredClass()
    {
        // A separate manager keeps the three templates of this test out of the lists the other
        // tests compare.
        CDocManager typed;
        const auto view = [](CDocument *document) { return new FixtureView(document); };
        CDocTemplate *planTemplate =
            typed.AddDocTemplate(CDocTemplate::Make<PlanFixtureDoc>(IdrTrackPlan, view));
        CDocTemplate *locoTemplate = typed.AddDocTemplate(CDocTemplate::Make<LocoFixtureDoc>(IdrLoco, view));
        // Makes the same class as the first template but does not declare it. Its document must
        // therefore be absent from the list of PlanFixtureDoc, although it is one.
        CDocTemplate *undeclared = typed.AddDocTemplate(std::make_unique<CDocTemplate>(
            IdrTrackPlan, [](CDocTemplate *t) { return std::make_unique<PlanFixtureDoc>(t); }, view));
        QCOMPARE(planTemplate->DocumentType(), &PlanFixtureDoc::staticMetaObject);
        QCOMPARE(undeclared->DocumentType(), nullptr);
        CDocument *firstLoco = typed.NewDocument(locoTemplate);
        CDocument *plan = typed.NewDocument(planTemplate);
        typed.NewDocument(undeclared);
        QVERIFY(firstLoco && plan);

        QCOMPARE(typed.DocumentsOf<PlanFixtureDoc>(),
                 std::vector<PlanFixtureDoc *>{static_cast<PlanFixtureDoc *>(plan)});
        std::vector<std::pair<QString, CDocument *>> seen;
        auto receiver = std::make_unique<QObject>();
        typed.FollowDocuments<LocoFixtureDoc>(
            receiver.get(), [&seen](LocoFixtureDoc *doc) { seen.emplace_back(u"opened"_s, doc); },
            [&seen](LocoFixtureDoc *doc) { seen.emplace_back(u"closing"_s, doc); });
        // The locomotive that was open beforehand is reported as opened during the FollowDocuments
        // call itself, so a follower needs no separate pass over the existing documents.
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(seen.back().second, firstLoco);
        CDocument *secondLoco = typed.NewDocument(locoTemplate);
        // A plan opened while locomotives are followed must leave no trace in the list.
        typed.NewDocument(planTemplate);
        typed.CloseDocument(firstLoco);
        const std::vector<std::pair<QString, CDocument *>> expected{
            {u"opened"_s, firstLoco}, {u"opened"_s, secondLoco}, {u"closing"_s, firstLoco}};
        QVERIFY(seen == expected);
        QCOMPARE(typed.DocumentsOf<LocoFixtureDoc>().size(), size_t(1));
        // Destroying the receiver ends the following: the second locomotive closes afterwards, yet
        // the list stays at three entries.
        receiver.reset();
        typed.CloseAllDocuments();
        QCOMPARE(seen.size(), size_t(3));
    }

    void typeStringsAndExtensions()
    {
        QCOMPARE(plans->GetDocString(CDocTemplate::filterExt), QStringLiteral(".gpl"));
        QCOMPARE(locos->GetDocString(CDocTemplate::filterName), QStringLiteral("Loks/Züge (*.lok)"));
        // The extension is found regardless of case: the template declares it in small letters.
        QCOMPARE(manager.TemplateForExtension(QStringLiteral(".LOK")), locos);
    }

    void openTakesTitleWithoutExtensionAndReusesOpenDocument()
    {
        QTemporaryDir dir;
        // Two dots show that only the last suffix is cut off: "bahnhof.v2.gpl" becomes
        // "bahnhof.v2".
        const QString path = dir.filePath(QStringLiteral("bahnhof.v2.gpl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        // Closing writes out the buffered bytes; without it the document could read an empty file.
        file.close();
        QSignalSpy recent(&manager, &CDocManager::RecentFileAdded);
        CDocument *doc = manager.OpenDocumentFile(path);
        QVERIFY(doc);
        QCOMPARE(doc->GetTitle(), QStringLiteral("bahnhof.v2"));
        QCOMPARE(doc->GetDocTemplate(), plans);
        QCOMPARE(recent.count(), 1);
        // Opening the same path again hands back the same object, and the count below shows that
        // no second document was added.
        QCOMPARE(manager.OpenDocumentFile(path), doc);
        QCOMPARE(manager.Documents().size(), size_t(1));
    }

    // Each row gives a file name, its content and the expected message. Empty content means that
    // the file is not created at all, which is how the second row gets its missing file.
    void failedOpenLeavesNoDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreadable") << QStringLiteral("a.gpl") << QByteArray("bad")
                                    << QStringLiteral("Das Dokument %1 konnte nicht geöffnet werden.\n"
                                                      "Unerwartetes Dateiformat.");
        QTest::newRow("missing") << QStringLiteral("missing.gpl") << QByteArray()
                                 << QStringLiteral("Das Dokument %1 konnte nicht geöffnet werden.\n"
                                                   "No such file or directory");
        QTest::newRow("unknown type") << QStringLiteral("a.txt") << QByteArray("x")
                                      << QStringLiteral("Das Dokument %1 konnte nicht geöffnet werden.\n") +
                                             ResString(IdsUnknownFileType);
    }

    void failedOpenLeavesNoDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (!content.isEmpty()) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(!manager.OpenDocumentFile(dir.filePath(name)));
        QVERIFY(manager.Documents().empty());
        QCOMPARE(messages.size(), 1);
        // The path is filled in only here because the temporary directory gets its name while the
        // test runs.
        QCOMPARE(messages.first(), message.arg(dir.filePath(name)));
    }

    // The locomotive is created first, but the plans' template was registered first, so the plan's
    // views lead. Its two windows and the locomotive's one make three views: plan, plan, loco.
    void viewsInRegistrationOrderAndSecondWindowNumbered()
    {
        CDocument *loco = manager.NewDocument(locos);
        CDocument *plan = manager.NewDocument(plans);
        QVERIFY(loco && plan);
        plan->SetTitle(QStringLiteral("Plan"));
        CChildFrame *second = manager.CreateFrame(plan);
        const auto views = manager.AllViews();
        QCOMPARE(views.size(), size_t(3));
        QCOMPARE(views[0]->GetDocument(), plan);
        QCOMPARE(views[2]->GetDocument(), loco);
        // The second window of a document gets ":2" after the title. "[*]" is Qt's place for the
        // modified mark, and windowTitle returns it unresolved.
        QCOMPARE(second->windowTitle(), QStringLiteral("Plan:2[*]"));
        second->close();
        // Checked without a turn of the event loop, so the view has to leave its document during
        // close and not only when the widget is deleted.
        QCOMPARE(plan->Views().size(), 1);
    }

    // A document that refuses to start as a new one gives a null result and must not stay in its
    // template's list. The template is local and unregistered, so the shared manager's own lists
    // are not touched.
    void declinedNewCreatesNothing()
    {
        CDocTemplate declining(
            IdrTrackPlan,
            [](CDocTemplate *t) {
                auto doc = std::make_unique<FixtureDoc>(t);
                doc->declineNew = true;
                return doc;
            },
            [](CDocument *d) { return new FixtureView(d); });
        QVERIFY(!manager.NewDocument(&declining));
        QVERIFY(declining.Documents().empty());
    }

    void closingModifiedDocumentAsks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("cancel keeps it") << int(QMessageBox::Cancel) << true;
        QTest::newRow("no discards") << int(QMessageBox::No) << false;
    }

    void closingModifiedDocumentAsks()
    {
        QFETCH(int, button);
        QFETCH(bool, stillOpen);
        CDocument *doc = manager.NewDocument(plans);
        doc->SetTitle(QStringLiteral("Neu"));
        doc->SetModifiedFlag();
        answer = QMessageBox::StandardButton(button);
        // Goes from the view's widget up to the frame around it, since closing the last window is
        // what makes the user's question appear.
        auto *frame = qobject_cast<CChildFrame *>(doc->Views().first()->Widget()->parentWidget());
        frame->close();
        QCOMPARE(messages, QStringList{QStringLiteral("Änderungen in Neu speichern?")});
        // The document may go in a later turn of the event loop, hence the waiting form. After
        // Cancel one document remains, after No none.
        QTRY_COMPARE(manager.Documents().size(), size_t(stillOpen ? 1 : 0));
        // The clean-up after a test does not reset the answer, so it is put back here.
        answer = QMessageBox::Ok;
    }

    void saveWritesAndClearsModified()
    {
        QTemporaryDir dir;
        CDocument *doc = manager.NewDocument(plans);
        static_cast<FixtureDoc *>(doc)->text = "content";
        doc->SetModifiedFlag();
        const QString path = dir.filePath(QStringLiteral("neu.gpl"));
        QVERIFY(doc->DoSave(path));
        QVERIFY(!doc->IsModified());
        QCOMPARE(doc->GetTitle(), QStringLiteral("neu"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("content"));
        // A save into a directory that does not exist returns false and reports once, and the
        // document keeps the path of its last successful save.
        QVERIFY(!doc->DoSave(dir.filePath(QStringLiteral("no/such/dir/x.gpl"))));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(doc->GetPathName(), path);
    }
};

QTEST_MAIN(TestDocView)
#include "test_docview.moc"
