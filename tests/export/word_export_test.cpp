#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include "docx_reader.h"
#include "report/word_document.h"
#include "report_test_data.h"
#include "ui/word_export.h"

namespace normvals {
namespace {

// Shorthand for the shared typical report, used by every export and save below.
TReport Typical() {
    return test::TypicalReport();
}

// Closes every message box that opens while it lives and keeps their texts.
class MessageBoxCloser {
public:
    MessageBoxCloser() {
        // Each tick records and accepts whatever message box is modal; accepting ends that box's
        // own event loop, so the blocked export call continues.
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Texts << box->text();
                box->accept();
            }
        });
        // The timer only fires while an event loop runs, which a modal box's exec provides during
        // the export.
        Timer.start(20);
    }
    QStringList Texts;

private:
    QTimer Timer;
};

// Points the temporary folder at a fresh folder for each test.
class WordExport : public testing::Test {
protected:
    // The folder is expected as <TMPDIR>/normvals-<uid>: with uid 1000 it is <Tmp>/normvals-1000.
    // ASSERT here ends the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        OldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", Tmp.path().toLocal8Bit());
        Folder = Tmp.path() + "/normvals-" + QString::number(::getuid());
        ASSERT_EQ(ExportFolderPath(), Folder);
    }
    // Restores the caller's TMPDIR so later tests and the process see it again.
    void TearDown() override { qputenv("TMPDIR", OldTmp); }

    // Lists files only, hidden ones included, so a leftover whose name starts with a dot is still
    // counted.
    QStringList Templates() const {
        return QDir(Folder).entryList({"*"}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir Tmp;
    QByteArray OldTmp;
    QString Folder;
};

TEST_F(WordExport, WritesATemplateAndOpensIt) {
    MessageBoxCloser boxes;
    QList<QUrl> opened;
    QWidget window;
    // The opener stands in for the desktop: it records the URL and reports success, so no program
    // is started.
    ASSERT_TRUE(ExportToWord(&window, Typical(), [&](const QUrl& u) {
        opened << u;
        return true;
    }));
    // A successful export shows no message at all.
    EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join("|").toStdString();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened[0].isLocalFile());
    const QFileInfo file(opened[0].toLocalFile());
    EXPECT_EQ(file.absolutePath(), Folder);
    EXPECT_TRUE(file.fileName().startsWith("normvals-"));
    EXPECT_EQ(file.suffix(), "dotx");
    // The folder in the shared temporary folder is private.
    EXPECT_EQ(QFileInfo(Folder).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // Exactly one file: the export left no partial or extra files behind.
    EXPECT_EQ(Templates(), QStringList({file.fileName()}));

    QFile f(file.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    test::TDocx d;
    QString error;
    ASSERT_TRUE(test::ReadDocx(f.readAll(), d, error)) << error.toStdString();
    // The main part carries the template content type, which is what makes the file a template
    // rather than a plain document.
    EXPECT_EQ(d.OverrideTypes.value("/word/document.xml"), TemplateMainContentType);
    EXPECT_EQ(d.ParagraphsBefore.value(1), "Patients age: 45 years   Gender: M");
    ASSERT_EQ(d.Rows.size(), 2);
    EXPECT_EQ(d.Rows[1][1].Text, "22.60 \u00b1 1.70");

    // A second export gets its own file; the first stays for the word processor.
    ASSERT_TRUE(ExportToWord(&window, Typical(), [&](const QUrl& u) {
        opened << u;
        return true;
    }));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    // The first template is not removed when the second is written.
    EXPECT_EQ(Templates().size(), 2);
}

TEST_F(WordExport, NoDesktopProgramWritesNothingAndOffersSaveAs) {
    // The desktop names no program for templates: nothing is written or
    // opened, and the message offers Save document as.
    qputenv("NORMVALS_TEST_DEFAULT_APP", "");
    QStringList buttons;
    QTimer timer;
    // Rejecting the box cancels it, so Save document as is never chosen and the chooser must not
    // be called.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            buttons << box->text();
            box->reject();
        }
    });
    timer.start(20);
    int calls = 0;
    int asked = 0;
    // The fourth argument chooses the Save as path; it counts its calls.
    const bool exported = ExportToWord(
        nullptr, Typical(),
        [&](const QUrl&) {
            ++calls;
            return true;
        },
        [&](QWidget*) {
            ++asked;
            return QString();
        });
    // Put back at once so later tests see the installed program again.
    qputenv("NORMVALS_TEST_DEFAULT_APP", "writer.desktop");
    EXPECT_FALSE(exported);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(asked, 0); // cancelled
    EXPECT_TRUE(buttons.contains(QStringLiteral("Save document as\u2026")))
        << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.join('|').contains("No program on this desktop opens Word templates"))
        << buttons.join('|').toStdString();
    EXPECT_TRUE(Templates().isEmpty()) << Templates().join(' ').toStdString();
}

// Every way the desktop's program cannot be started is said, Save document as
// offered, and nothing is kept where the user would not look: no message
// names a template the program removes.
TEST_F(WordExport, NoProgramStartedOffersSaveAsAndKeepsNothing) {
    // Save as targets live here, outside the export folder, so Templates() cannot see them.
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    const struct {
        const char* name;
        const char* defaultApp; // what xdg-mime names
        bool opens;             // whether handing the file over succeeds
        const char* said;
    } cases[] = {
        {"the opener fails", "writer.desktop", false,
         "No program on this desktop could be started to open the document."},
        {"the named program is not installed", "gone.desktop", true,
         "The desktop names gone.desktop as the program for Word templates"},
    };
    // Each case answers the one message by clicking Save document as, so the export ends by saving
    // to place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("NORMVALS_TEST_DEFAULT_APP", c.defaultApp);
        QStringList texts;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Save document as\u2026"))
                    b->click();
        });
        timer.start(20);
        QList<QUrl> tried;
        // For example <kept>/writer.desktop.docx; each case gets its own target.
        const QString place = kept.filePath(QString::fromLatin1(c.defaultApp) + ".docx");
        const bool exported = ExportToWord(
            nullptr, Typical(),
            [&](const QUrl& u) {
                tried << u;
                return c.opens;
            },
            [&](QWidget*) { return place; });
        // Stopped so this case's lambda cannot act on boxes of the next case.
        timer.stop();
        qputenv("NORMVALS_TEST_DEFAULT_APP", "writer.desktop");
        EXPECT_TRUE(exported); // saved where the user chose
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(c.said)) << texts[0].toStdString();
        for (const QUrl& u : tried)
            EXPECT_FALSE(texts[0].contains(QDir::toNativeSeparators(u.toLocalFile())));
        // gone.desktop has no desktop entry, so the opener is never tried; writer.desktop is
        // installed, so the opener is tried once and fails.
        EXPECT_EQ(tried.size(), c.opens ? 0 : 1);
        // No template remains in the export folder in either case.
        EXPECT_TRUE(Templates().isEmpty()) << Templates().join(' ').toStdString();
        EXPECT_TRUE(QFileInfo(place).isFile());
    }
}

// The message must give the reason and the folder's path, and no file is handed over.
TEST_F(WordExport, UnwritableFolderShowsTheReasonAndOpensNothing) {
    // A file where the folder should be: the folder cannot be made, whoever runs.
    QFile blocker(Folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageBoxCloser boxes;
    int calls = 0;
    EXPECT_FALSE(ExportToWord(nullptr, Typical(), [&](const QUrl&) {
        ++calls;
        return true;
    }));
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].contains("could not be written")) << boxes.Texts[0].toStdString();
    EXPECT_TRUE(boxes.Texts[0].contains(QDir::toNativeSeparators(Folder)))
        << boxes.Texts[0].toStdString();
}

TEST_F(WordExport, MissingTemporaryFolderIsReported) {
    const QString missing = Tmp.path() + "/does-not-exist";
    // A TMPDIR that does not exist makes ExportFolderPath return empty instead of a path below it.
    qputenv("TMPDIR", missing.toLocal8Bit());
    EXPECT_EQ(ExportFolderPath(), QString());
    MessageBoxCloser boxes;
    int calls = 0;
    EXPECT_FALSE(ExportToWord(nullptr, Typical(), [&](const QUrl&) {
        ++calls;
        return true;
    }));
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].contains("temporary folder does not exist"))
        << boxes.Texts[0].toStdString();
    // Neither the missing folder nor a fallback folder at the root was created.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists("/normvals-" + QString::number(::getuid())));
}

TEST_F(WordExport, FolderThatIsALinkIsRefused) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // A symbolic link to another user-writable folder occupies the export folder's name.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Folder));
    MessageBoxCloser boxes;
    int calls = 0;
    EXPECT_FALSE(ExportToWord(nullptr, Typical(), [&](const QUrl&) {
        ++calls;
        return true;
    }));
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].contains("not a folder of this user"))
        << boxes.Texts[0].toStdString();
    // Nothing was written through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(WordExport, RemovesOnlyItsOwnTemplatesOlderThanAnHour) {
    ASSERT_TRUE(QDir().mkpath(Folder));
    // Writes a one-byte file and sets its modification time minutesOld minutes back.
    auto make = [&](const QString& name, int minutesOld) {
        QFile f(Folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesOld),
                                  QFileDevice::FileModificationTime));
    };
    // Expected outcome: both 48-hour-old normvals files (the second an unfinished write) and the
    // 61-minute one go; the 59-minute one stays, as do files not named normvals-.
    make("normvals-20200101-000000-00000001.dotx", 48 * 60);
    make("normvals-20200101-000000-00000002.dotx.Ab12Cd", 48 * 60); // an unfinished write
    make("normvals-older.dotx", 61);
    make("normvals-recent.dotx", 59);
    make("notes.txt", 48 * 60);
    make("other.dotx", 48 * 60);

    MessageBoxCloser boxes;
    QUrl opened;
    ASSERT_TRUE(ExportToWord(nullptr, Typical(), [&](const QUrl& u) {
        opened = u;
        return true;
    }));
    // The freshly written template also remains.
    QStringList expected = {"normvals-recent.dotx", "notes.txt", "other.dotx",
                            QFileInfo(opened.toLocalFile()).fileName()};
    expected.sort();
    QStringList left = Templates();
    left.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(WordExport, AtTheEndRemovesTheTemplatesItWroteOnceAMinuteOld) {
    MessageBoxCloser boxes;
    QStringList written;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ExportToWord(nullptr, Typical(), [&](const QUrl& u) {
            written << u.toLocalFile();
            return true;
        }));
    ASSERT_EQ(written.size(), 2);
    // The first has been read by the word processor; the second perhaps not yet.
    {
        QFile old(written[0]);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        // 61 seconds puts the first template past the one-minute age this test name gives
        // RemoveWrittenTemplates by default.
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-61),
                                    QFileDevice::FileModificationTime));
    }
    // A template of another process, as old: not this process's to remove.
    const QString foreign = Folder + "/normvals-20200101-000000-0000000f.dotx";
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("x"), 1);
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                  QFileDevice::FileModificationTime));
    }
    // Only the first qualifies: the second is too young, and the foreign file was not written by
    // this process.
    EXPECT_EQ(RemoveWrittenTemplates(), 1);
    EXPECT_FALSE(QFileInfo::exists(written[0]));
    EXPECT_TRUE(QFileInfo::exists(written[1]));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    // Once old enough, the second goes too; nothing is removed twice.
    EXPECT_EQ(RemoveWrittenTemplates(std::chrono::seconds(0)), 1);
    EXPECT_FALSE(QFileInfo::exists(written[1]));
    EXPECT_EQ(RemoveWrittenTemplates(std::chrono::seconds(0)), 0);
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

// Save document as checks the name with the ending it adds: a name typed
// without ".docx" that names an existing document is replaced only after a
// Yes; a new name is written without a question.
TEST_F(WordExport, SaveAsAsksBeforeReplacingTheNameWithItsEnding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath("case.docx");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("keep me"), 7);
    }
    // Empty when the file cannot be opened.
    auto contents = [](const QString& Path) {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct TAnswer {
        QMessageBox::StandardButton Button;
        bool Saved;
    };
    // No comes first, so that the Yes round still finds "keep me" to replace.
    for (const TAnswer answer :
         {TAnswer{QMessageBox::No, false}, TAnswer{QMessageBox::Yes, true}}) {
        SCOPED_TRACE(answer.Saved ? "Yes" : "No");
        QStringList asked;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->button(answer.Button)->click();
            }
        });
        timer.start(20);
        const bool saved =
            SaveDocumentAs(nullptr, Typical(), [&](QWidget*) { return dir.filePath("case"); });
        EXPECT_EQ(saved, answer.Saved);
        ASSERT_EQ(asked.size(), 1);
        // The question names the path with its ending, in native separators.
        EXPECT_TRUE(asked[0].startsWith(QDir::toNativeSeparators(kept) + " already exists."))
            << asked[0].toStdString();
        EXPECT_EQ(contents(kept) == "keep me", !answer.Saved);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("case"))); // never the name without ending
    }
    // A .docx is a ZIP archive, which starts with "PK".
    EXPECT_TRUE(contents(kept).startsWith("PK")); // the document replaced it

    // A new name: no question.
    MessageBoxCloser boxes;
    EXPECT_TRUE(SaveDocumentAs(nullptr, Typical(), [&](QWidget*) { return dir.filePath("new"); }));
    EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join("|").toStdString();
    EXPECT_TRUE(contents(dir.filePath("new.docx")).startsWith("PK"));
    // The ending is matched case-insensitively; any other ending gets .docx appended.
    EXPECT_EQ(DocumentPathWithEnding("a.DOCX"), "a.DOCX");
    EXPECT_EQ(DocumentPathWithEnding("a.doc"), "a.doc.docx");
}

} // namespace
} // namespace normvals

int main(int argc, char** argv) {
    // Offscreen lets the tests run without a display unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A desktop whose xdg-mime names NORMVALS_TEST_DEFAULT_APP as the program
    // for every type (none when it is empty).
    QTemporaryDir desktop;
    if (!desktop.isValid())
        return 1;
    {
        // The script answers only "query default …", exiting 2 for anything else, and prints the
        // variable's value when it is not empty.
        QFile script(desktop.filePath("xdg-mime"));
        if (!script.open(QIODevice::WriteOnly) ||
            script.write("#!/bin/sh\n"
                         "[ \"$1\" = query ] && [ \"$2\" = default ] || exit 2\n"
                         "[ -z \"$NORMVALS_TEST_DEFAULT_APP\" ] || echo "
                         "\"$NORMVALS_TEST_DEFAULT_APP\"\n") < 0 ||
            !script.flush())
            return 1;
        script.close();
        // Owner-only permissions that still let the script be executed.
        if (!script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner))
            return 1;
    }
    // Prepended so this script is found before any installed xdg-mime.
    qputenv("PATH", desktop.path().toLocal8Bit() + ":" + qgetenv("PATH"));
    qputenv("NORMVALS_TEST_DEFAULT_APP", "writer.desktop");
    // The desktop entry of that program is installed.
    if (!QDir().mkpath(desktop.filePath("share/applications")))
        return 1;
    {
        // Exec=true starts a program that does nothing; this entry makes writer.desktop count as
        // installed, while gone.desktop has none.
        QFile entry(desktop.filePath("share/applications/writer.desktop"));
        if (!entry.open(QIODevice::WriteOnly) ||
            entry.write("[Desktop Entry]\nType=Application\nName=Writer\nExec=true %U\n") < 0 ||
            !entry.flush())
            return 1;
    }
    // Desktop entries are looked up under this folder.
    qputenv("XDG_DATA_HOME", desktop.filePath("share").toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
