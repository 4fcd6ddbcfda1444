// Definitions of the content test helpers and the tables of looked-up names.
#include "content_support.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace content {

// TB_SOURCE_DIR is fixed when the tests are built; every content path derives from it.
fs::path sourceDir() { return fs::path(TB_SOURCE_DIR); }
fs::path contentDir() { return sourceDir() / "bin" / "content"; }

fs::path buildDir() {
    // The TB_BUILD_DIR environment variable overrides the build folder; without it, build/asan
    // under the source tree is used.
    const char* dir = std::getenv("TB_BUILD_DIR");
    return dir ? fs::path(dir) : sourceDir() / "build" / "asan";
}

int run(const std::string& command, std::string* output) {
    // Standard error is folded into standard output so a failing command's messages reach the
    // caller.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    std::string text;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (output) *output = text;
    // Returns the command's exit code, or -1 when the pipe could not open or the command did not
    // exit normally, for example when a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> files;
    // A missing root gives an empty list, not an error.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Only regular files count; paths are relative to root and the list is sorted, so two
        // listings of the same files compare equal with ==.
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

unsigned Picture::rgba(int x, int y) const {
    // Pixels run row by row with channels bytes each: width 4 with 3 channels puts (1, 2) at (2 *
    // 4 + 1) * 3 = 27. x and y must lie inside the picture.
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
    // Grey pictures copy their one channel into red, green and blue; grey-plus-alpha takes alpha
    // from the second byte, and pictures without alpha are opaque.
    unsigned r = p[0], g = p[0], b = p[0], a = 255;
    if (channels >= 3) {
        g = p[1];
        b = p[2];
    }
    if (channels == 4) a = p[3];
    if (channels == 2) a = p[1];
    // Packed with red in the top byte and alpha in the lowest.
    return r << 24 | g << 16 | b << 8 | a;
}

Picture decodePicture(const fs::path& path) {
    Picture picture;
    // Rows are kept top to bottom as stored in the file; asking for 0 channels keeps the file's
    // own channel count.
    stbi_set_flip_vertically_on_load(0);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 0);
    // On failure the picture keeps its default fields.
    if (!data) return picture;
    picture.width = w;
    picture.height = h;
    picture.channels = n;
    picture.pixels.assign(data, data + static_cast<size_t>(w) * h * n);
    stbi_image_free(data);
    return picture;
}

// The names the game's code looks up, checked by EveryLookedUpNameIsPresentAndNotItsKindsDefault;
// a new lookup needs its name added to the matching table.
const std::vector<std::string> kFightTextures = {
    "missing", "white", "player1", "player2", "player3", "player4", "fist", "FistEmoji",
    "TwoFingerEmoji", "OpenHandEmoji", "PointEmoji", "crown", "box", "crate", "explodyBox",
    "powerupSpeed", "powerupJump", "powerupFist", "powerupHealth", "spring", "scoreCard",
    "pCircle", "pStar", "pSplinter", "pSmoke", "pSpark"};

const std::vector<std::string> kScreenTextures = {
    "menuBG", "title", "buttonPlate", "cursorFrame", "confirmCursor", "pausePanel", "panel",
    "checkbox", "controlsPicture", "OrvantGameCreditsPart1", "OrvantGameCreditsPart2",
    "OrvantGameCreditsPart3", "OrvantGameCreditsPart4", "OrvantGameCreditsPart5",
    "OrvantSplash2024", "Fmod", "TamselLogo", "MountainCard", "zhtCard", "PyramidCard",
    "MountainBG", "zhtBG", "PyramidBG", "lsBoxOutline", "cardBG", "divider", "readyImage",
    "goldPodium", "silverPodium", "bronzePodium"};

const std::vector<std::string> kLevelTextures = {
    "mushroomSpring", "zhtStreet", "zhtBrick", "zhtWindows", "zhtGirder", "zhtAwning",
    "zhtTowerFacade", "zhtLiftBeam", "zhtClockFace", "zhtClockHand", "zhtHoverCar", "zhtNeon",
    "zhtLamp", "zhtSky", "zhtSkylineFar", "zhtSkylineNear", "ppSand", "ppSandstone",
    "ppStoneBlock", "ppBlade", "ppHub", "ppPlank", "ppPivot", "ppWedge", "ppDoor", "ppPalm",
    "ppThermal", "ppSky", "ppDunesFar", "ppDunesNear", "mmEarth", "mmRock", "mmGrassCap",
    "mmLedge", "mmLog", "mmPivotRock", "mmFloatRock", "mmPine", "mmGeyser", "mmSky",
    "mmMountainsFar", "mmMountainsMid", "mmMist"};

const std::vector<std::string> kFightSounds = {
    "jump", "land", "fistHit", "footstep", "death", "punch", "chargeLoop", "chargeFull",
    "chargedPunch", "hitPlayer5", "hitPlayer4", "hitPlayer3", "hitPlayer2", "hitPlayer1",
    "boxHit", "explosion", "powerupHit", "speedUp", "jumpUp", "rangeUp", "hpUp", "hiss"};

const std::vector<std::string> kScreenSounds = {"UIMove", "UISelect", "UIBack"};

const std::vector<std::string> kMusic = {"BrimbleMusic", "cityTheme", "desertTheme", "hillsTheme"};

const std::vector<std::string> kPresets = {
    "impactPoof", "spark", "starImpact", "invincible", "splintershard", "splinter",
    "starExplosion", "smoke", "smokePuff", "sparkExplosion", "impactExplosion", "starBoom",
    "spawnPoof", "pauseStyle1", "pauseStyle2", "pauseStyle3", "quitStyle1", "quitStyle2",
    "fistSlam"};

const std::vector<std::string> kPrefabs = {
    "Player1", "Player1 fist", "deathEffect", "Box", "Explody Box", "Powerup", "PowerupJump",
    "PowerupFist", "PowerupHealth"};

} // namespace content
