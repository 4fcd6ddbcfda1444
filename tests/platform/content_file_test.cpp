// Opening content files: only regular files up to the limit are read, and
// nothing that is not one makes the open wait.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/content_file.h"

namespace {

TEST(ContentFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse) {
    // The process id in the directory name keeps runs in separate processes from writing into the
    // same folder.
    const std::string dir = testing::TempDir() + "content_file_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0755);
    const std::string atLimit = dir + "/ten.txt", overLimit = dir + "/eleven.txt", empty = dir + "/empty.txt";
    const std::string fifo = dir + "/fifo", folder = dir + "/folder";
    // Ten bytes equals the limit of 10 passed below and is read in full; the eleven-byte file is
    // one over and is refused.
    std::ofstream(atLimit) << "0123456789";
    std::ofstream(overLimit) << "0123456789A";
    // The temporary stream creates the file and closes it at once, leaving it with zero bytes.
    std::ofstream{empty};
    // Opening a FIFO for reading blocks until a writer appears, so this case checks that the open
    // refuses it without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::mkdir(folder.c_str(), 0755);

    struct Case {
        std::string path;
        FileProblem::Kind kind;
        std::string text;
        std::string bytes;
    } cases[] = {
        {atLimit, FileProblem::None, "read", "0123456789"},
        {empty, FileProblem::None, "read", ""},
        {overLimit, FileProblem::TooLarge, "larger than the limit of 10 bytes", ""},
        {dir + "/missing", FileProblem::CannotOpen, "No such file or directory", ""},
        {fifo, FileProblem::NotRegular, "not a regular file", ""},
        {folder, FileProblem::NotRegular, "not a regular file", ""},
        {"/dev/zero", FileProblem::NotRegular, "not a regular file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The string starts non-empty so the expectations show it is emptied when the read fails
        // and when the file is empty.
        std::string bytes = "left over";
        ::alarm(30);  // an open that waits on the FIFO ends the program here
        const FileProblem problem = readContentFile(c.path, 10, bytes);
        FileProblem streamProblem;
        std::FILE* stream = openContentStream(c.path, 10, streamProblem);
        ::alarm(0);
        EXPECT_EQ(problem.kind, c.kind);
        EXPECT_EQ(problem.text(), c.text);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(streamProblem.kind, c.kind);
        // Only a successful open returns a stream, which is then closed here.
        EXPECT_EQ(stream != nullptr, c.kind == FileProblem::None);
        if (stream) std::fclose(stream);
    }
    // The files go first because rmdir removes only empty directories.
    for (const std::string& path : {atLimit, overLimit, empty, fifo}) std::remove(path.c_str());
    ::rmdir(folder.c_str());
    ::rmdir(dir.c_str());
}

}  // namespace
