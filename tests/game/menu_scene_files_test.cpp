// The shipped menu scene files: the names their scripts look up and one menu
// camera each. (Their writer form is checked with every shipped scene.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/endgame_manager.h"
#include "game/menu_button.h"
#include "game/menu_scripts.h"
#include "input/player_slots.h"
#include "menu_world.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {

struct SceneFile {
    const char* file;
    std::vector<std::string> names;
};

const SceneFile kScenes[] = {
    {"men2.json", {"Game", "Controls", "Options", "Credits", "Quit", "MenuManager", "Title"}},
    {"levelSelectScene.json",
     {"MountainBG", "zhtBG", "PyramidBG", "MountainCard", "zhtCard", "PyramidCard", "lsBoxOutline"}},
    {"credits.json", {"Credits"}},
    {"controls.json", {"Controls"}},
    {"WIPmenu.json", {"PauseManager", "PauseTitle"}},
    {"quitScene.json", {"QuitManager"}},
    {"menuConfirm.json", {"MenuConfirmManager"}},
    {"forfeitConfirm.json", {"ForfeitManager"}},
    {"options.json",
     {"ODFtext", "ODFcheck", "CVtext", "CVcheck", "SStext", "SScheck", "MVText", "MusicSliderValue", "SFXVtext",
      "SFXSliderValue", "Options"}},
};

class MenuSceneFiles : public MenuWorld {};

// Each listed file must hold every one of its names and exactly one MenuCameraController; a
// missing name reports the file and the name together.
TEST_F(MenuSceneFiles, EachHoldsItsNamesAndOneMenuCamera) {
    for (const SceneFile& scene : kScenes) {
        // The store is cleared before each load so that the name lookups and the camera count
        // cover one file at a time.
        clearStore();
        load(scene.file, "Menu");
        // findEntityByName gives -1 for a name it cannot find, so any other value counts as
        // present.
        for (const std::string& name : scene.names) EXPECT_NE(ecs.findEntityByName(name), -1) << scene.file << ": " << name;
        EXPECT_EQ(ecs.GetEntitiesWithScript<MenuCameraController>().size(), 1u) << scene.file;
    }
}

TEST_F(MenuSceneFiles, TheMainMenuHasFiveCompleteButtonsAndOneManager) {
    load("men2.json", "Menu");
    for (const char* name : {"Game", "Controls", "Options", "Credits", "Quit"}) {
        // Each of the five buttons needs a Transform, a caption, a particle emitter and a
        // MenuButton.
        const unsigned id = named(name);
        EXPECT_NE(ecs.GetComponent<Transform>(id), nullptr) << name;
        EXPECT_NE(ecs.GetComponent<TextComponent>(id), nullptr) << name;
        EXPECT_NE(ecs.GetComponent<ParticleEmitter>(id), nullptr) << name;
        EXPECT_NE(ecs.GetComponent<MenuButton>(id), nullptr) << name;
        const TextComponent* caption = ecs.GetComponent<TextComponent>(id);
        // The button code treats a caption with red and green both 0 as inverted.
        EXPECT_TRUE(caption->color.x > 0.0f || caption->color.y > 0.0f) << name;
    }
    // The main menu must hold exactly one entity running MenuButtonManager.
    EXPECT_EQ(ecs.GetEntitiesWithScript<MenuButtonManager>().size(), 1u);
    // No particle emitter in the main menu may have emitByDefault set.
    for (unsigned id : ecs.GetEntitiesWith<ParticleEmitter>())
        EXPECT_FALSE(ecs.GetComponent<ParticleEmitter>(id)->emitByDefault);
}

TEST_F(MenuSceneFiles, TheSplashEntityHasItsPictureAndNotice) {
    load("SplashScreen.json", "Splash");
    const unsigned splash = named("Splash");
    EXPECT_NE(ecs.GetComponent<Texture>(splash), nullptr);
    EXPECT_NE(ecs.GetComponent<TextComponent>(splash), nullptr);
}

TEST_F(MenuSceneFiles, ThePauseTitleIsTheOnlyTextNamingPause) {
    load("WIPmenu.json", "Pause");
    std::vector<std::string> holders;
    for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
        // The search is case-sensitive, so only the exact word "Pause" counts, and it must appear
        // in PauseTitle's text alone.
        if (ecs.GetComponent<TextComponent>(id)->text.find("Pause") != std::string::npos)
            holders.push_back(ecs.GetComponent<BaseInfo>(id)->name);
    }
    EXPECT_EQ(holders, std::vector<std::string>{"PauseTitle"});
}

TEST_F(MenuSceneFiles, TheEndScreenFooterNamesEveryKeyThatWorksThere) {
    load("endgameScene.json", "Endgame");
    const TextComponent* hint = ecs.GetComponent<TextComponent>(named("EndgameHint"));
    ASSERT_NE(hint, nullptr);
    // Set like the other screens' footers: screen text along the bottom edge.
    EXPECT_FALSE(hint->diagetic);
    // The hint must sit more than 300 units below centre, near the -360 bottom edge this file
    // tests for the band.
    EXPECT_LT(hint->positionOffset.y, -300.0f);
    // "B:" and "A:" are searched with their colons, so they match only where the letter is written
    // as a control.
    for (const char* key : {"Enter", "Space", "1-4", "Shift", "B:", "Esc", "A:"})
        EXPECT_NE(hint->text.find(key), std::string::npos) << key;
}

// Key A moves a menu's choice and never confirms, so a hint that names the
// pad's A button says "pad A": a lone word "A" used as a control (followed by
// ":" or following "or ") is preceded by "pad ". The key pair "A/D" and the
// article in "CHOOSE A LEVEL" are not controls of that form.
bool namesTheAButtonAsPadA(const std::string& text) {
    // The cast to unsigned char keeps std::isalpha defined for bytes above 127.
    auto letter = [&text](size_t i) { return std::isalpha(static_cast<unsigned char>(text[i])) != 0; };
    // The guard i >= n stops the index from wrapping below zero when the word could not fit before
    // position i.
    auto before = [&text](size_t i, const char* word) {
        const size_t n = std::char_traits<char>::length(word);
        return i >= n && text.compare(i - n, n, word) == 0;
    };
    // Only capital 'A' is searched, so the lowercase "a" inside words is never checked.
    for (size_t i = text.find('A'); i != std::string::npos; i = text.find('A', i + 1)) {
        // A letter on either side makes the 'A' part of a word, as in "Arrows"; in "A/D" the next
        // character is '/', so that 'A' still counts as lone.
        const bool lone = (i == 0 || !letter(i - 1)) && (i + 1 == text.size() || !letter(i + 1));
        // In "CHOOSE A LEVEL" the 'A' is followed by a space and preceded by "E ", so it is not a
        // control and is allowed.
        const bool control = (i + 1 < text.size() && text[i + 1] == ':') || before(i, "or ");
        if (lone && control && !before(i, "pad ")) return false;
    }
    return true;
}

TEST(MenuHintWords, ALoneAIsTheKeyUnlessPrecededByPad) {
    EXPECT_TRUE(namesTheAButtonAsPadA("A/D or stick: choose    Enter or pad A: play    Esc or B: back"));
    EXPECT_TRUE(namesTheAButtonAsPadA("Arrows/WASD: move    Esc or pad A"));
    EXPECT_TRUE(namesTheAButtonAsPadA("CHOOSE A LEVEL"));
    // This fails on "or A: play", where the 'A' is lone and followed by ':' but lacks "pad ".
    EXPECT_FALSE(namesTheAButtonAsPadA("A/D or stick: choose    Enter or A: play"));
    EXPECT_FALSE(namesTheAButtonAsPadA("A: next"));
    // The final 'A' has nothing after it, so it is lone, and it follows "or ", so it is a control
    // without "pad ".
    EXPECT_FALSE(namesTheAButtonAsPadA("Space or A"));
}

TEST_F(MenuSceneFiles, EveryHintNamesThePadsAButtonAsPadA) {
    // The end and splash screens are checked along with every listed menu scene.
    std::vector<const char*> files = {"endgameScene.json", "SplashScreen.json"};
    for (const SceneFile& scene : kScenes) files.push_back(scene.file);
    int texts = 0;
    for (const char* file : files) {
        clearStore();
        load(file, "Menu");
        for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
            const std::string& text = ecs.GetComponent<TextComponent>(id)->text;
            ++texts;
            EXPECT_TRUE(namesTheAButtonAsPadA(text)) << file << ": \"" << text << "\"";
        }
    }
    // Requiring more than 20 texts keeps the test from passing on loads that produce no text at
    // all.
    EXPECT_GT(texts, 20);
}

// The end screen's footer line sits on a band of its own: one opaque, plain
// sprite across the whole screen from its bottom edge to above the line's
// glyphs, in front of every other sprite it overlaps (the cards' and
// podiums' lower edges), in a colour the line's white reads on at 4.5:1 or
// more.
double luminance(const glm::vec4& c) {
    // This is the sRGB-to-linear curve: for example, 0.5 becomes ((0.5+0.055)/1.055)^2.4, about
    // 0.214.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights give the relative luminance used in the 4.5:1 contrast ratio.
    return 0.2126 * linear(c.x) + 0.7152 * linear(c.y) + 0.0722 * linear(c.z);
}

TEST_F(MenuSceneFiles, TheEndScreenFooterLineSitsOnAnOpaqueBandInFrontOfTheCards) {
    load("endgameScene.json", "Endgame");
    const TextComponent* hint = ecs.GetComponent<TextComponent>(named("EndgameHint"));
    ASSERT_NE(hint, nullptr);
    const unsigned band = named("EndgameFooter");
    const Transform* t = ecs.GetComponent<Transform>(band);
    const Texture* look = ecs.GetComponent<Texture>(band);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->textureID, texture("white"));
    EXPECT_EQ(look->alpha, 1.0f);
    EXPECT_EQ(look->tint.w, 1.0f);
    // Edges come from the centre plus or minus half the size: at x 0 with width 1300, the band
    // spans -650 to 650.
    const float left = t->position.x - t->size.x / 2, right = t->position.x + t->size.x / 2;
    const float bottom = t->position.y - t->size.y / 2, top = t->position.y + t->size.y / 2;
    EXPECT_LE(left, -640.0f);
    EXPECT_GE(right, 640.0f);
    EXPECT_LE(bottom, -360.0f);
    // The line's glyphs, outline included, reach about 18 units above its offset.
    EXPECT_GE(top, hint->positionOffset.y + 24.0f);
    const double white = luminance(hint->color), strip = luminance(look->tint);
    // White (luminance 1) on a tint with luminance 0.18 gives 1.05 / 0.23, about 4.57, which
    // passes; a tint at 0.2 gives 4.2, which fails.
    EXPECT_GE((std::max(white, strip) + 0.05) / (std::min(white, strip) + 0.05), 4.5);
    int overlapping = 0;
    for (unsigned id : ecs.GetEntitiesWith<Texture>()) {
        const Transform* other = ecs.GetComponent<Transform>(id);
        // The band itself, sprites without a Transform and inactive entities are skipped.
        if (id == band || !other || !ecs.GetComponent<BaseInfo>(id)->active) continue;
        // The boxes overlap when the distance between centres is less than the half-sizes summed
        // on both axes; the comparison is strict, so boxes that only touch do not count.
        const bool overlaps = std::fabs(other->position.x - t->position.x) < (other->size.x + t->size.x) / 2 &&
                              std::fabs(other->position.y - t->position.y) < (other->size.y + t->size.y) / 2;
        if (!overlaps) continue;
        ++overlapping;
        // The test treats a larger layer value as further back, so every overlapping sprite must
        // have a larger layer than the band.
        EXPECT_GT(ecs.GetComponent<Texture>(id)->layer, look->layer) << ecs.GetComponent<BaseInfo>(id)->name;
    }
    EXPECT_GE(overlapping, kPlayerSlots) << "every slot's card reaches down behind the band";
}

TEST_F(MenuSceneFiles, TheEndScreenHasEverySlotsCardAtTheSizesOfSlotOne) {
    load("endgameScene.json", "Endgame");
    const char* const roles[] = {"CardBG", "Image", "RWTitle", "RWValue", "FWTitle", "FWValue",
                                 "KOTitle", "KOValue", "Line1", "Line2", "StatsPlace", "StatsCrown",
                                 "PodiumImage", "PodImage", "Place", "PodCrown", "ReadyImage", "ReadyCrown"};
    int found = 0;
    for (const char* role : roles) {
        // Slot one's entity for each role is the reference that the other slots' sizes are
        // compared with.
        const unsigned first = named(std::string("P1") + role);
        for (int n = 1; n <= kPlayerSlots; ++n) {
            const int id = ecs.findEntityByName("P" + std::to_string(n) + role);
            // ASSERT ends the test at the first missing entity, so the checks that follow never
            // read a lookup that returned -1.
            ASSERT_NE(id, -1) << "P" << n << role;
            ++found;
            const Transform* t = ecs.GetComponent<Transform>(static_cast<unsigned>(id));
            // Only the width is compared; heights and positions may differ between slots.
            EXPECT_EQ(t->size.x, ecs.GetComponent<Transform>(first)->size.x) << "P" << n << role;
            const TextComponent* text = ecs.GetComponent<TextComponent>(static_cast<unsigned>(id));
            // Only roles that carry a TextComponent also have their text scale compared.
            if (text) {
                EXPECT_EQ(text->scale, ecs.GetComponent<TextComponent>(first)->scale) << "P" << n << role;
            }
        }
    }
    // 72 is the 18 roles times four slots, so this count holds only when kPlayerSlots is 4.
    EXPECT_EQ(found, 72);
    EXPECT_NE(ecs.findEntityByName("EndgameTitle"), -1);
    EXPECT_EQ(ecs.GetEntitiesWithScript<EndgameManager>().size(), 1u);
    EXPECT_EQ(ecs.GetEntitiesWithScript<MenuCameraController>().size(), 1u);
}

}  // namespace
