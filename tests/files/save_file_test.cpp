/*
 * Checks SaveFileAtomically through Qt. Writing a file and then replacing it must leave only that
 * file in the folder, hidden entries included, so no temporary stays behind. A missing parent
 * folder and a folder standing at the target path must each make it return false with a non-empty
 * error, and the folder's entries must stay as they were.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files/save_file.h"

namespace normvals {
namespace {

// Gives the marker "<unreadable>" when the file cannot be opened, so a failed open shows up in the
// comparison instead of passing as empty contents.
QByteArray Contents(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(SaveFileAtomically, WritesAndReplacesWithoutLeftovers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.docx");
    QString error;
    ASSERT_TRUE(SaveFileAtomically(path, "first version", error)) << error.toStdString();
    EXPECT_EQ(Contents(path), "first version");
    ASSERT_TRUE(SaveFileAtomically(path, "second", error)) << error.toStdString();
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out.docx"}));
}

TEST(SaveFileAtomically, FailureLeavesNoFileAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    // A folder that does not exist.
    EXPECT_FALSE(SaveFileAtomically(dir.filePath("missing/out.docx"), "x", error));
    EXPECT_FALSE(error.isEmpty());
    // A folder in place of the file: it is left as it is.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    // Cleared so that the check below proves this second call wrote its own message.
    error.clear();
    EXPECT_FALSE(SaveFileAtomically(dir.filePath("taken"), "x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"taken"}));
}

} // namespace
} // namespace normvals
