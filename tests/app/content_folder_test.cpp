// The game started with a content folder that cannot serve: missing (started
// from another folder), no folder, empty, without the start scene, not
// readable by the user, with a start scene or main menu that does not load or
// lacks the script that runs it or an entity that script looks up, with a
// prefab file that does not load or lacks the player prefabs, or with a
// texture batch that lists no texture.
// Each gives one line naming the folder it looked in by its full path and
// what is wrong. The look at the folder is asked in-process for every case;
// the game itself is started for two of them, where it prints that line
// alone (nothing loaded before it) and ends with exit code 1.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/process_helpers.h"
#include "support/content_folder_line.h"
#include "support/scene_damage.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::SceneDamage;
using support::writeFile;

// What the game printed when started in `folder` (its exit code, how many
// lines, the first one), kept in the folder's "start.out".
std::map<std::string, std::string> startIn(const fs::path& folder) {
    const std::string out = (folder / "start.out").string();
    return runAndCollect("cd '" + folder.string() + "' && timeout 120 '" + gameBinaryPath() + "' >'" + out +
                         "' 2>&1; echo code=$?; echo lines=$(wc -l <'" + out + "'); echo line=$(head -n 1 '" + out +
                         "')");
}

// Expects the look at `folder`'s content to give one line: the content
// folder's quoted path, then `problem`.
void expectLine(const fs::path& folder, const std::string& problem) {
    EXPECT_EQ(support::contentLineIn(folder), support::contentLineFor(folder, problem));
}

// A case of a content folder that cannot serve: what the folder holds and
// the rest of the line after its quoted path.
struct ContentCase {
    const char* name;
    std::function<void(const fs::path& content)> make;
    std::string problem;
};

TEST(ContentFolder, StartedWithoutBinContentThePlayerGetsOneLine) {
    const support::TempFolder temp("tb_nocontent_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = fs::canonical(temp.path);
    // An empty folder, one with bin/ alone, and one whose bin/content is a
    // file, which is there but no folder.
    fs::create_directories(root / "bin_only" / "bin");
    fs::create_directories(root / "file" / "bin");
    std::ofstream(root / "file" / "bin" / "content") << "not a folder";
    fs::create_directories(root / "empty");
    const std::string missing = " is missing; start the game from the folder that holds bin/";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", missing}, {"bin_only", missing}, {"file", " is not a folder"}};
    for (const auto& [name, problem] : cases) {
        SCOPED_TRACE(name);
        expectLine(root / name, problem);
    }
}

// A content folder that is there but empty, or holds the game's other files
// and no start scene, is told before anything else is tried.
TEST(ContentFolder, AContentFolderWithoutTheStartSceneGivesOneLine) {
    const support::TempFolder temp("tb_nostart_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = fs::canonical(temp.path);
    const std::string lacks = " lacks the start scene \"SplashScreen.json\"";
    const ContentCase cases[] = {
        {"empty", [](const fs::path&) {}, lacks},
        {"other_files",
         [](const fs::path& content) {
             writeFile(content / "men2.json", "{}");
             writeFile(content / "prefab.json", "{}");
             fs::create_directories(content / "shaders");
         },
         lacks},
        {"scene_is_a_folder", [](const fs::path& content) { fs::create_directories(content / "SplashScreen.json"); },
         lacks},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directories(folder / "bin" / "content");
        c.make(folder / "bin" / "content");
        expectLine(folder, c.problem);
    }
}

// A content file the start looks at, in turn written with each case's text
// (none: the file is gone), and the start then told about it in one line.
struct FileCase {
    const char* name;
    std::string text;  // empty: no file at all
    std::string problem;
};

void expectEachFileCase(const fs::path& root, const fs::path& file, const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (!c.text.empty()) writeFile(file, c.text);
        expectLine(root, c.problem);
    }
}

// The root of a copy of the shipped bin/ made in `temp`.
fs::path copyOfShippedBin(const support::TempFolder& temp) {
    const fs::path root = fs::canonical(temp.path);
    fs::copy(fs::path(TB_SOURCE_DIR) / "bin", root / "bin", fs::copy_options::recursive);
    return root;
}

// The shipped content with a prefab file that does not load, or lacks the
// player prefabs: no player would ever appear and no round could end. The
// start stops with one line naming the file and why, before a window opens.
TEST(ContentFolder, APrefabFileThatCannotServeAMatchGivesOneLine) {
    const support::TempFolder temp("tb_prefabs_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = copyOfShippedBin(temp);
    const fs::path prefabs = root / "bin" / "content" / "prefab.json";
    rapidjson::Document shipped;
    shipped.Parse(support::readFile(prefabs).c_str());
    ASSERT_TRUE(shipped.IsObject());
    // The shipped prefabs less some, or with the player's not an object.
    auto without = [&shipped](std::initializer_list<const char*> names, bool keepAsNumber = false) {
        rapidjson::Document copy;
        copy.CopyFrom(shipped, copy.GetAllocator());
        for (const char* name : names) {
            if (keepAsNumber) copy[name].SetInt(1);
            else copy.RemoveMember(name);
        }
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        copy.Accept(writer);
        return std::string(text.GetString());
    };
    const std::string file = " holds a prefab file \"prefab.json\" ";
    expectEachFileCase(root, prefabs, {
        {"missing", "", " lacks the prefab file \"prefab.json\""},
        {"opened_only", "{", file + "that is not valid JSON (Missing a name for object member at offset 1)"},
        {"array", "[]", file + "that holds no JSON object"},
        {"too_deep", std::string(300, '[') + std::string(300, ']'), file + "that is nested deeper than 256 levels"},
        {"no_players", without({"Player1", "Player1 fist"}), file + "without the player prefabs \"Player1\" and \"Player1 fist\""},
        {"no_fist", without({"Player1 fist"}), file + "without the player prefab \"Player1 fist\""},
        {"player_not_an_object", without({"Player1"}, true), file + "without the player prefab \"Player1\""},
    });
}

// The shipped content with a main menu that does not load: every screen
// leads back to it, so the splash would be the last screen the player sees.
// The start stops with one line naming the file and why; the prefab file is
// looked at only once the menu loads.
TEST(ContentFolder, AMainMenuThatDoesNotLoadGivesOneLine) {
    const support::TempFolder temp("tb_menu_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = copyOfShippedBin(temp);
    const fs::path content = root / "bin" / "content";
    writeFile(content / "prefab.json", "{");  // told only after the menu
    const std::string file = " holds a main menu \"men2.json\" ";
    std::vector<FileCase> cases = {
        {"missing", "", " lacks the main menu \"men2.json\""},
        {"cut_short", R"({"x":)", file + "that is not valid JSON (Invalid value at offset 5)"},
        {"array", "[]", file + "that holds no JSON object"},
        {"too_deep", std::string(300, '[') + std::string(300, ']'), file + "that is nested deeper than 256 levels"},
    };
    // Parsed, but without the script that runs the menu: nothing would leave it.
    const std::string shipped = support::readFile(fs::path(TB_SOURCE_DIR) / "bin/content/men2.json");
    // The line names what the designer sees: the entities, and why the script
    // on each does not run.
    const struct {
        SceneDamage damage;
        const char* told;
    } damages[] = {
        {SceneDamage::Emptied, "that holds no entity with the script MenuButtonManager"},
        {SceneDamage::Misspelt, "that holds no entity with the script MenuButtonManager"},
        {SceneDamage::EntityRemoved, "that holds no entity with the script MenuButtonManager"},
        {SceneDamage::EntitySwitchedOff,
         "that holds no active entity with the script MenuButtonManager: \"MenuManager\" is not active"},
    };
    for (const auto& d : damages)
        cases.push_back({support::describe(d.damage), support::damageScene(shipped, "MenuButtonManager", d.damage),
                         file + d.told});
    // Or with the manager doubled, as Ctrl+D and a save write it: each would
    // answer every key.
    cases.push_back({"manager_doubled", support::damageEntity(shipped, "MenuManager", support::EntityDamage::Doubled),
                     file + "that holds 2 MenuButtonManager scripts, on \"MenuManager\" and \"MenuManager\""});
    // Or without a button the script looks up: the captions would stack and
    // only Escape would answer. (Every entity of the file, in-process: the
    // game tests' ScreenEntities.)
    cases.push_back({"button_removed", support::damageEntity(shipped, "Options", support::EntityDamage::Removed),
                     file + "that holds no Options"});
    cases.push_back({"button_misspelt", support::damageEntity(shipped, "Quit", support::EntityDamage::NameMisspelt),
                     file + "that holds no Quit"});
    expectEachFileCase(root, content / "men2.json", cases);
}

// The shipped content with a start scene that does not load, or lacks the
// splash's script (nothing would leave the splash) or the round's script on
// its persistent entity (no match could end): the start stops with one line
// naming the file and what it lacks, before the main menu is looked at.
TEST(ContentFolder, AStartSceneThatCannotServeGivesOneLine) {
    const support::TempFolder temp("tb_splash_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = copyOfShippedBin(temp);
    const fs::path content = root / "bin" / "content";
    writeFile(content / "men2.json", "{}");  // told only after the start scene
    const std::string file = " holds a start scene \"SplashScreen.json\" ";
    std::vector<FileCase> cases = {
        {"cut_short", R"({"x":)", file + "that is not valid JSON (Invalid value at offset 5)"},
        {"array", "[]", file + "that holds no JSON object"},
        {"emptied", "{}", file + "that holds no entity with the script SplashScreenScript"},
    };
    const std::string shipped = support::readFile(fs::path(TB_SOURCE_DIR) / "bin/content/SplashScreen.json");
    const struct {
        const char* script;
        SceneDamage damage;
        const char* told;
    } damages[] = {
        {"SplashScreenScript", SceneDamage::Misspelt, "that holds no entity with the script SplashScreenScript"},
        {"SplashScreenScript", SceneDamage::EntityRemoved, "that holds no entity with the script SplashScreenScript"},
        {"SplashScreenScript", SceneDamage::EntitySwitchedOff,
         "that holds no active entity with the script SplashScreenScript: \"Splash\" is not active"},
        {"RoundManager", SceneDamage::Misspelt, "that holds no entity with the script RoundManager"},
        {"RoundManager", SceneDamage::EntityRemoved, "that holds no entity with the script RoundManager"},
        {"RoundManager", SceneDamage::NotPersistent,
         "that holds no persistent entity with the script RoundManager: \"RoundManager\" has Type DEFAULT"},
    };
    for (const auto& d : damages)
        cases.push_back({support::describe(d.damage), support::damageScene(shipped, d.script, d.damage), file + d.told});
    expectEachFileCase(root, content / "SplashScreen.json", cases);
}

// The shipped content with a texture batch that cannot give the game any
// texture: every sprite would be drawn blank (a white screen), with not even
// a line for an empty list. The start stops with one line naming the file
// and why, before a window opens.
TEST(ContentFolder, ATextureBatchThatListsNoTextureGivesOneLine) {
    const support::TempFolder temp("tb_texture_batch_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = copyOfShippedBin(temp);
    const fs::path batch = root / "bin" / "content" / "textures" / "texturebatch.json";
    const std::string file = " holds a texture batch \"textures/texturebatch.json\" ";
    expectEachFileCase(root, batch, {
        {"missing", "", " lacks the texture batch \"textures/texturebatch.json\""},
        {"not_json", "<textures>", file + "that is not valid JSON (Invalid value at offset 0)"},
        {"cut_short", R"([{"ID": "white", "Path": )", file + "that is not valid JSON (Invalid value at offset 25)"},
        {"object", "{}", file + "that holds no JSON array"},
        {"string", R"("white.png")", file + "that holds no JSON array"},
        {"empty_list", "[]", file + "that lists no texture"},
        {"no_object", R"([1, "white", [], null])", file + "that lists no texture"},
    });
    fs::remove(batch);
    fs::create_directory(batch);
    expectLine(root, file + "that cannot be read (not a regular file)");
}

// The calling thread without the capabilities that pass over file
// permissions (those root holds), for the length of a scope: a file whose
// permissions forbid reading it is then refused to a test run as root as it
// is to any user. Capabilities belong to each thread; they are put back.
class WithoutFileAccessRights {
public:
    WithoutFileAccessRights() {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        lowering = syscall(SYS_capset, &header, lowered) == 0;
    }
    ~WithoutFileAccessRights() {
        if (lowering) syscall(SYS_capset, &header, saved);
    }
    WithoutFileAccessRights(const WithoutFileAccessRights&) = delete;
    WithoutFileAccessRights& operator=(const WithoutFileAccessRights&) = delete;

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool lowering = false;
};

// Whether a file without read permission in `root` is refused to this
// thread while it holds no file-access capabilities.
bool unreadableHere(const fs::path& root) {
    const fs::path probe = root / "probe";
    writeFile(probe, "x");
    fs::permissions(probe, fs::perms::none);
    bool refused;
    {
        const WithoutFileAccessRights lowered;
        refused = !std::ifstream(probe).is_open();
    }
    fs::remove(probe);
    return refused;
}

// A content folder the user may not list, may list but not enter, or whose
// start scene the user may not read. As root the look runs without the
// capabilities that would let it read them all the same.
TEST(ContentFolder, AContentFolderTheUserCannotReadGivesOneLine) {
    const support::TempFolder temp("tb_unreadable_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = fs::canonical(temp.path);
    if (!unreadableHere(root))
        GTEST_SKIP() << "a file without read permission is read all the same here (as root: lowering the "
                        "file-access capabilities failed)";
    const std::string unreadableScene = " holds the start scene \"SplashScreen.json\" but cannot read it (Permission denied)";
    const ContentCase cases[] = {
        {"not_listable", [](const fs::path& content) { fs::permissions(content, fs::perms::none); },
         " cannot be listed (Permission denied)"},
        {"not_searchable",
         [](const fs::path& content) {
             fs::permissions(content, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         unreadableScene},
        {"scene_not_readable",
         [](const fs::path& content) { fs::permissions(content / "SplashScreen.json", fs::perms::none); },
         unreadableScene},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        const fs::path content = folder / "bin" / "content";
        fs::create_directories(content);
        writeFile(content / "SplashScreen.json", "{}");
        c.make(content);
        {
            const WithoutFileAccessRights lowered;
            expectLine(folder, c.problem);
        }
        // Put back so that the folder can be removed by any user.
        fs::permissions(content, fs::perms::owner_all);
        fs::permissions(content / "SplashScreen.json", fs::perms::owner_read | fs::perms::owner_write);
    }
}

// The game itself started where its content cannot serve: from a folder
// without bin/ (a player's most likely slip), and with a copy of the shipped
// content whose texture batch lists no texture (the last file looked at, so
// every other part was read before it). Each time the program prints the
// look's line alone, nothing loaded before it, and ends with exit code 1.
TEST(ContentFolder, TheGameStartedWhereItsContentCannotServePrintsThatLineAloneAndEndsWithCodeOne) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const support::TempFolder temp("tb_start_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = copyOfShippedBin(temp);
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    writeFile(root / "bin" / "content" / "textures" / "texturebatch.json", "[]");
    const std::pair<fs::path, std::string> starts[] = {
        {elsewhere, " is missing; start the game from the folder that holds bin/"},
        {root, " holds a texture batch \"textures/texturebatch.json\" that lists no texture"},
    };
    for (const auto& [folder, problem] : starts) {
        SCOPED_TRACE(folder);
        const std::string line = support::contentLineFor(folder, problem);
        ASSERT_EQ(support::contentLineIn(folder), line);
        auto r = startIn(folder);
        EXPECT_EQ(r["code"], "1");
        EXPECT_EQ(r["lines"], "1");
        EXPECT_EQ(r["line"], line);
    }
}

}  // namespace
