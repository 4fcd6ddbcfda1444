// The atomic file write under what a designer's folder and system hold: the
// designer's own backups beside the file, a file that is a symbolic link, a
// write the system refuses (the file-size limit, a full disk). Each refused
// write leaves the file as it was and gives the system's reason.
#include "scene_fixture.h"

#include "ecs/base_info.h"
#include "ecs/ecs_state.h"
#include "ecs/transform.h"
#include "game/options.h"
#include "platform/file_size_signal.h"
#include "reflection/atomic_file.h"
#include "reflection/prefabs.h"
#include "reflection/scene_writer.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scene entity whose file text is several hundred bytes.
unsigned placedCrate(const std::string& name, float x) {
    const unsigned id = makeEntity(name);
    ecs.AddComponent<Transform>(id)->position.x = x;
    return id;
}

// The names of the folder's entries, hidden ones too.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Temporary files of the writer left in any of the folders.
std::vector<std::string> leftovers(const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders)
        for (const std::string& name : entriesOf(folder))
            if (name.find("tb-saving") != std::string::npos) found.push_back(folder + "/" + name);
    return found;
}

// A whole-scene save, or a merge of the one entity, to `path`.
SaveOutcome saveTo(const std::string& path, unsigned entity, bool merge) {
    SaveOptions options;
    options.merge = merge;
    return saveEntitiesTo(path, merge ? static_cast<int>(entity) : -1, options);
}

// Every way the program saves a file, each writing `file` once.
struct SaveKind {
    const char* what;
    const char* file;
    std::function<bool()> save;
};

std::vector<SaveKind> everySave() {
    return {
        {"scene (Ctrl+S, Save, Save as)", "bin/content/ZeroHourTower.json",
         [] { return saveEntitiesTo("bin/content/ZeroHourTower.json", -1, SaveOptions()).written(); }},
        {"scene with spawned entities (Save Everything)", "bin/content/ZeroHourTower.json",
         [] {
             SaveOptions options;
             options.includeSpawned = true;
             return saveEntitiesTo("bin/content/ZeroHourTower.json", -1, options).written();
         }},
        {"prefab appended (Save as Prefab)", kPrefabFile.c_str(),
         [] { return savePrefab(placedCrate("Fresh", 1.0f), false).written(); }},
        {"prefab over its name (Save as Prefab > OK)", kPrefabFile.c_str(),
         [] { return savePrefab(placedCrate("Box", 2.0f), true).written(); }},
        {"prefab removed", kPrefabFile.c_str(), [] { return deletePrefab(placedCrate("Box", 3.0f)); }},
        {"the options file", "bin/content/options.txt",
         [] { return writeOptionsFile("bin/content/options.txt", OptionValues()); }},
    };
}

} // namespace

// Backups a person makes beside a file (named like the file plus a dot and
// six letters or digits, as ".backup", ".before", ".orig01") are never taken
// for the writer's leftovers: every kind of save keeps them byte for byte.
TEST_F(SceneFileTest, EverySaveKeepsTheDesignersBackupsBesideTheFile) {
    const std::vector<std::string> backups = {".backup", ".before", ".orig01", ".Ab3xYz", ".000000", ".bak"};
    for (const SaveKind& kind : everySave()) {
        for (const char* file : {"bin/content/ZeroHourTower.json", kPrefabFile.c_str(), "bin/content/options.txt"})
            writeFile(file, "{\"Box\": {}}");
        for (const std::string& suffix : backups) writeFile(kind.file + suffix, "mine: " + suffix);
        placedCrate("Crate", 5.0f);
        ASSERT_TRUE(kind.save()) << kind.what;
        EXPECT_NE(readFile(kind.file), "{\"Box\": {}}") << kind.what << ": the file was not written";
        for (const std::string& suffix : backups)
            EXPECT_EQ(readFile(kind.file + suffix), "mine: " + suffix) << kind.what << " deleted " << kind.file << suffix;
        resetEcsState();
    }
}

// A save killed during its write leaves its temporary file beside the file:
// the file's name behind a dot, the writer's tag and six letters or digits.
// The next save of that file removes such leftovers, and only those.
TEST_F(SceneFileTest, NextSaveRemovesStaleTemporaryFilesOfThatFileOnly) {
    writeFile("bin/content/level.json", "{}");
    const std::vector<std::string> stale = {".level.json.tb-saving-Ab3xYz", ".level.json.tb-saving-000000"};
    const std::vector<std::string> kept = {
        ".level.json.tb-saving-Ab3xY", ".level.json.tb-saving-Ab3xYz1", ".level.json.tb-saving-Ab-xYz",
        ".other.json.tb-saving-Ab3xYz", ".xlevel.json.tb-saving-Ab3xYz", "level.json.tb-saving-Ab3xYz", "..level.json.tb-saving-Ab3xYz",
        "level.json.Ab3xYz", "level.json.000000", "level.json.backup", "level.json.bak", "keep.txt"};
    for (const std::string& name : stale) writeFile("bin/content/" + name, "{\"half\": ");
    for (const std::string& name : kept) writeFile("bin/content/" + name, "kept");
    fs::create_directory("bin/content/.level.json.tb-saving-DIRxyz");
    fs::create_symlink("keep.txt", "bin/content/.level.json.tb-saving-LNKxyz");

    makeEntity("Thing");
    ASSERT_NE(saveEntities("bin/content/level.json", -1, false, false), "");
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists("bin/content/" + name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(readFile("bin/content/" + name), "kept") << name;
    EXPECT_TRUE(fs::is_directory("bin/content/.level.json.tb-saving-DIRxyz"));
    EXPECT_TRUE(fs::is_symlink("bin/content/.level.json.tb-saving-LNKxyz"));
    EXPECT_NE(readFile("bin/content/level.json").find("Thing"), std::string::npos);
}

// A file that is a symbolic link is saved through: the file at the end of
// its links gets the new text, beside it and atomically, and every link
// stays as it was. A link whose file is missing makes that file.
TEST_F(SceneFileTest, SaveThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    const std::string elsewhere = fs::absolute("elsewhere").string();
    fs::create_directories(elsewhere);
    fs::create_directories("bin/other");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string target;                                        // the file the chain ends at
        bool exists;
    };
    const Case cases[] = {
        {"relative link in the same folder", {{"bin/content/level.json", "real.json"}}, "bin/content/real.json", true},
        {"absolute link to another folder", {{"bin/content/level.json", elsewhere + "/level.json"}},
         elsewhere + "/level.json", true},
        {"chain of links through two folders",
         {{"bin/content/level.json", "../other/middle.json"}, {"bin/other/middle.json", elsewhere + "/last.json"},
          {elsewhere + "/last.json", "final.json"}},
         elsewhere + "/final.json", true},
        {"dangling link", {{"bin/content/level.json", "../other/new.json"}}, "bin/other/new.json", false},
    };
    for (const Case& c : cases) {
        for (const auto& [link, holds] : c.links) fs::create_symlink(holds, link);
        if (c.exists) writeFile(c.target, "{\"Old\": {}}");
        for (const bool merge : {false, true}) {
            const unsigned crate = placedCrate(merge ? "Merged" : "Saved", 7.0f);
            const SaveOutcome outcome = saveTo("bin/content/level.json", crate, merge);
            EXPECT_TRUE(outcome.written()) << c.what << ": " << outcome.problem;
            const std::string text = readFile(c.target);
            EXPECT_NE(text.find(merge ? "\"Merged\"" : "\"Saved\""), std::string::npos) << c.what << "\n" << text;
            for (const auto& [link, holds] : c.links) {
                EXPECT_TRUE(fs::is_symlink(link)) << c.what << ": " << link << " was replaced";
                std::error_code error;
                EXPECT_EQ(fs::read_symlink(link, error).string(), holds) << c.what;
            }
            resetEcsState();
        }
        EXPECT_EQ(leftovers({"bin/content", "bin/other", elsewhere}), std::vector<std::string>()) << c.what;
        for (const auto& [link, holds] : c.links) fs::remove(link);
        fs::remove(c.target);
    }
}

// A link that ends at no file a save may replace is refused with the reason,
// whole scene and merge alike; the link and what it leads to stay.
TEST_F(SceneFileTest, SaveThroughALinkToNoWritableFileIsRefusedWithTheReason) {
    fs::create_directory("bin/content/folder");
    ASSERT_EQ(::mkfifo("bin/content/pipe", 0644), 0);
    struct Case {
        const char* what;
        std::string holds;       // what bin/content/level.json links to
        std::string sceneReason;  // why a whole-scene save is refused
        std::string mergeReason;  // why a merge is refused
    };
    const Case cases[] = {
        {"a folder", "folder", "Could not write bin/content/level.json: Is a directory",
         "Not saved: bin/content/level.json could not be read (not a regular file)"},
        {"a FIFO", "pipe", "Could not write bin/content/level.json: not a regular file",
         "Not saved: bin/content/level.json could not be read (not a regular file)"},
        {"itself", "level.json", "Could not write bin/content/level.json: Too many levels of symbolic links",
         "Not saved: bin/content/level.json could not be read (Too many levels of symbolic links)"},
    };
    const unsigned crate = placedCrate("Crate", 1.0f);
    for (const Case& c : cases) {
        fs::create_symlink(c.holds, "bin/content/level.json");
        for (const bool merge : {false, true}) {
            testing::internal::CaptureStderr();
            const SaveOutcome outcome = saveTo("bin/content/level.json", crate, merge);
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_EQ(outcome.problem, merge ? c.mergeReason : c.sceneReason) << c.what;
            EXPECT_NE(printed.find(outcome.problem), std::string::npos) << c.what << ": " << printed;
            std::error_code error;
            EXPECT_EQ(fs::read_symlink("bin/content/level.json", error).string(), c.holds) << c.what;
        }
        fs::remove("bin/content/level.json");
    }
    EXPECT_TRUE(fs::is_directory("bin/content/folder"));
    EXPECT_TRUE(fs::is_empty("bin/content/folder"));
    EXPECT_TRUE(fs::is_fifo("bin/content/pipe"));
    EXPECT_EQ(leftovers({"bin/content"}), std::vector<std::string>());
}

namespace {

// What a child process that ran a save reported.
struct ChildRun {
    bool exited = false;  // ended by itself, not by a signal
    int code = -1;        // its exit code when it did
    std::string report;   // what the body returned
    std::string stderrText;
};

std::string readAllFrom(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

// Runs `body` in a forked child with its standard error taken, so a limit or
// a mount set there changes nothing in this process. The child ends with
// code 0 after the body, or is ended by whatever signal the body meets.
ChildRun runInChild(const std::function<std::string()>& body) {
    int report[2];
    int errors[2];
    ChildRun run;
    if (::pipe(report) != 0 || ::pipe(errors) != 0) return run;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        const std::string text = body();
        const ssize_t ignored = ::write(report[1], text.data(), text.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(errors[1]);
    run.report = readAllFrom(report[0]);
    run.stderrText = readAllFrom(errors[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exited = true;
        run.code = WEXITSTATUS(status);
    }
    return run;
}

// The outcome of a save and the file and folder after it, as one text.
std::string saveReport(const std::function<SaveOutcome()>& save, const std::string& file) {
    const SaveOutcome outcome = save();
    std::string leftover;
    for (const std::string& name : leftovers({"bin/content"})) leftover += " " + name;
    return outcome.problem + "\n" + readFile(file) + "\n" + leftover;
}

} // namespace

// A save or a prefab removal past the file-size limit: the program ignores
// the limit's signal (as the game does from its start), so the write fails
// as on a full disk instead of ending the process; it is refused with the
// system's reason on standard error, and the old file and nothing else is
// left.
TEST_F(SceneFileTest, SaveOverTheFileSizeLimitIsRefusedWithTheReasonAndTheProcessGoesOn) {
    struct Case {
        const char* what;
        const char* file;
        std::function<SaveOutcome()> save;
    };
    const Case cases[] = {
        {"scene", "bin/content/level.json", [] { return saveTo("bin/content/level.json", 0, false); }},
        {"prefab over its name", kPrefabFile.c_str(), [] { return savePrefab(placedCrate("Old", 3.0f), true); }},
        {"prefab removed", kPrefabFile.c_str(),
         [] {
             SaveOutcome outcome;
             deletePrefab(placedCrate("Old", 3.0f), &outcome.problem);
             return outcome;
         }},
    };
    // Without "Old" the file still passes the limit of 64 bytes.
    const std::string before = "{\"Old\": {}, \"Kept\": {\"note\": \"" + std::string(64, 'k') + "\"}}";
    for (const Case& c : cases) {
        writeFile(c.file, before);
        placedCrate("Crate", 2.0f);
        const ChildRun run = runInChild([&c] {
            ignoreFileSizeSignal();
            const rlimit limit{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return saveReport(c.save, c.file);
        });
        const std::string problem = "Could not write " + std::string(c.file) + ": File too large";
        EXPECT_TRUE(run.exited && run.code == 0) << c.what << ": the save ended the process";
        EXPECT_EQ(run.report, problem + "\n" + before + "\n") << c.what;
        EXPECT_NE(run.stderrText.find(problem), std::string::npos) << c.what << ": " << run.stderrText;
        EXPECT_EQ(readFile(c.file), before) << c.what;
        resetEcsState();
    }
}

// A save onto a full disk (a file system of one page, already used by the
// old file) is refused with the system's reason and leaves the old file.
TEST_F(SceneFileTest, SaveOntoAFullDiskIsRefusedWithTheReason) {
    const std::string content = fs::absolute("bin/content").string();
    placedCrate("Crate", 2.0f);
    const ChildRun run = runInChild([&content] {
        // A mount of this process's own, seen by no other.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", content.c_str(), "tmpfs", 0, "size=4k") != 0)
            return std::string("no mount");
        writeFile("bin/content/level.json", "{\"Old\": {}}");
        return saveReport([] { return saveTo("bin/content/level.json", 0, false); }, "bin/content/level.json");
    });
    if (run.report == "no mount") GTEST_SKIP() << "no file system of its own can be mounted here to fill";
    const std::string problem = "Could not write bin/content/level.json: No space left on device";
    EXPECT_TRUE(run.exited && run.code == 0);
    EXPECT_EQ(run.report, problem + "\n{\"Old\": {}}\n");
    EXPECT_NE(run.stderrText.find(problem), std::string::npos) << run.stderrText;
}

namespace {

// The group other than its own that this process may give a file (one of its
// supplementary groups), or none.
std::optional<gid_t> anotherGroupOfThisUser() {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (gid_t group : groups)
            if (group != ::getegid()) return group;
    return std::nullopt;
}

struct FileOwnership {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const FileOwnership& o) const { return owner == o.owner && group == o.group && mode == o.mode; }
};

std::ostream& operator<<(std::ostream& out, const FileOwnership& f) {
    return out << f.owner << ":" << f.group << " mode 0" << std::oct << f.mode << std::dec;
}

FileOwnership ownershipOf(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// Saves of a new file, one after the other, while another thread makes files
// with umask 022 (in this process's folder in memory where there is one, so
// that many saves take little time: a disk's flush is most of a save); stops
// at the first file made with more permissions than the umask gives, or after
// 10000 saves or 5 seconds. What happened, as "<widened> widened of <made>
// made during <saves> saves".
std::string filesMadeWhileSaving() {
    ::umask(0022);
    char memoryFolder[] = "/dev/shm/tb-umask-XXXXXX";
    const std::string folder = ::mkdtemp(memoryFolder) ? memoryFolder : "bin/content";
    const std::string probe = folder + "/probe", saved = folder + "/new.json";
    std::atomic<bool> saving{true};
    std::atomic<int> widened{0};
    int made = 0;
    std::thread maker([&] {
        for (; saving; ++made) {
            const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
            struct stat info {};
            if (fd >= 0 && ::fstat(fd, &info) == 0 && (info.st_mode & 0022)) ++widened;
            if (fd >= 0) ::close(fd);
            ::unlink(probe.c_str());
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int saves = 0;
    for (; saves < 10000 && widened == 0 && std::chrono::steady_clock::now() < end; ++saves) {
        saveTo(saved, 0, false);
        ::unlink(saved.c_str());
    }
    saving = false;
    maker.join();
    if (folder != "bin/content") ::rmdir(folder.c_str());
    return std::to_string(widened) + " widened of " + std::to_string(made) + " made during " +
           std::to_string(saves) + " saves";
}

} // namespace

// Every kind of save over a file another user owns keeps the file's owner,
// group and permissions, as far as the process may give them: root any (a
// file of "nobody", 65534:65534, mode 0640), another user a group it is in.
TEST_F(SceneFileTest, EverySaveKeepsTheFilesOwnerGroupAndPermissions) {
    FileOwnership kept{65534, 65534, 0640};
    if (::geteuid() != 0) {
        const std::optional<gid_t> group = anotherGroupOfThisUser();
        if (!group) GTEST_SKIP() << "not root, and in no group besides its own: it can keep no owner or group but its own";
        kept = {::geteuid(), *group, 0640};
    }
    for (const SaveKind& kind : everySave()) {
        for (const char* file : {"bin/content/ZeroHourTower.json", kPrefabFile.c_str(), "bin/content/options.txt"})
            writeFile(file, "{\"Box\": {}}");
        ASSERT_EQ(::chown(kind.file, kept.owner, kept.group), 0) << kind.file;
        ASSERT_EQ(::chmod(kind.file, kept.mode), 0) << kind.file;
        placedCrate("Crate", 5.0f);
        ASSERT_TRUE(kind.save()) << kind.what;
        EXPECT_NE(readFile(kind.file), "{\"Box\": {}}") << kind.what << ": the file was not written";
        EXPECT_EQ(ownershipOf(kind.file), kept) << kind.what;
        resetEcsState();
    }
}

// A member of a file's group saving the group-writable file of another user:
// the new file keeps the group and the permissions and becomes the member's
// (the owner cannot be given away but by root), and the save says nothing of
// it. Acted in a child process that takes the member's ids.
TEST_F(SceneFileTest, AGroupMembersSaveKeepsTheGroupAndMakesTheFileTheMembers) {
    if (::geteuid() != 0) GTEST_SKIP() << "not root: cannot act as a member of another user's group";
    constexpr uid_t owner = 65534, member = 40001;
    constexpr gid_t group = 40002, membersOwnGroup = 40003;
    writeFile("bin/content/level.json", "{\"Old\": {}}");
    ASSERT_EQ(::chown("bin/content/level.json", owner, group), 0);
    ASSERT_EQ(::chmod("bin/content/level.json", 0664), 0);
    // The group's shared folder, reached through folders all may enter.
    ASSERT_EQ(::chown("bin/content", owner, group), 0);
    ASSERT_EQ(::chmod("bin/content", 0775), 0);
    ASSERT_EQ(::chmod(".", 0755), 0);
    ASSERT_EQ(::chmod("bin", 0755), 0);
    placedCrate("Crate", 2.0f);
    const ChildRun run = runInChild([] {
        const gid_t groups[] = {group};
        if (::setgroups(1, groups) != 0 || ::setgid(membersOwnGroup) != 0 || ::setuid(member) != 0)
            return std::string("no member");
        return saveReport([] { return saveTo("bin/content/level.json", 0, false); }, "bin/content/level.json");
    });
    ASSERT_NE(run.report, "no member");
    EXPECT_TRUE(run.exited && run.code == 0);
    EXPECT_EQ(run.report.substr(0, 1), "\n") << "refused: " << run.report;
    EXPECT_NE(run.report.find("Crate"), std::string::npos) << run.report;
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(ownershipOf("bin/content/level.json"), (FileOwnership{member, group, 0664}));
}

// A new file gets read-write for all less the process's umask, whatever the
// umask; and a save sets the umask at no moment: files another thread makes
// while saves of new files run all get what the umask gives them. Each in a
// child process, whose umask and thread change nothing here.
TEST_F(SceneFileTest, NewFilesGetTheUmasksPermissionsAndSavesLeaveTheUmaskAlone) {
    placedCrate("Crate", 2.0f);
    for (const mode_t mask : {0022, 0077, 0002, 0}) {
        const ChildRun run = runInChild([mask] {
            ::umask(mask);
            const SaveOutcome outcome = saveTo("bin/content/new.json", 0, false);
            std::ostringstream mode;
            mode << std::oct << ownershipOf("bin/content/new.json").mode;
            ::unlink("bin/content/new.json");
            return outcome.problem + " " + mode.str();
        });
        std::ostringstream expected;
        expected << " " << std::oct << (0666 & ~mask);
        EXPECT_EQ(run.report, expected.str()) << "umask 0" << std::oct << mask;
    }
    const ChildRun run = runInChild(filesMadeWhileSaving);
    EXPECT_EQ(run.report.substr(0, 10), "0 widened ") << run.report;
}
