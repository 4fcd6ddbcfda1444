// The main menu's text as the shipped fonts lay it out: the QUIT caption,
// in every layout the menu slides its buttons to and at its highlighted and
// plain sizes, keeps clear of the footer hint. Positions are virtual-screen
// units, which every window size shows scaled alike (1280x720, 1920x1080).
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/effects_gl.h"
#include "render/text_renderer.h"
#include "support/test_files.h"

namespace {

struct Extent {
    float bottom = 1e9f, top = -1e9f;
};

// Lowest and highest point of the quads (fills and outlines) of one line.
Extent lineExtent(const TextRenderer& font, const std::string& text, float y, float scale) {
    std::vector<GlyphQuad> quads;
    font.layoutText(text, 0.0f, y, scale, true, quads);
    Extent e;
    for (const GlyphQuad& q : quads)
        for (const auto& v : q.vertices) {
            e.bottom = std::min(e.bottom, v[1]);
            e.top = std::max(e.top, v[1]);
        }
    return e;
}

TEST(MenuTextLayout, TheQuitCaptionKeepsClearOfTheFooterInEveryLayout) {
    EFFECTS_GL_OR_SKIP();
    const std::string json = support::readFile("./bin/content/men2.json");
    ASSERT_FALSE(json.empty());
    rapidjson::Document scene;
    scene.Parse(json.c_str());
    ASSERT_FALSE(scene.HasParseError());
    const auto& quit = scene["Quit"];
    const auto& caption = quit["Component: TextComponent"];
    const auto& button = quit["Component: MenuButton"];
    const auto& footer = scene["Footer"]["Component: TextComponent"];
    const auto& manager = scene["MenuManager"]["Component: NativeScriptComponent"]["Scripts"][0]
                                ["MenuButtonManager"];
    ASSERT_STREQ(caption["font"].GetString(), "ThickBaloo");
    ASSERT_STREQ(footer["font"].GetString(), "Baloo");
    ASSERT_FALSE(footer["diagetic"].GetBool());

    // The rounded fonts as drawn, and the dyslexia-friendly font that
    // replaces both while that option is on.
    struct Fonts {
        const char* name;
        const char* captionPath;
        int captionSize, captionStroke;
        const char* footerPath;
        int footerSize, footerStroke;
    } cases[] = {
        {"rounded", "./bin/content/fonts/Baloo-Regular.ttf", 90, 8, "./bin/content/fonts/Baloo-Regular.ttf", 90, 4},
        {"dyslexia-friendly", "./bin/content/fonts/OpenDyslexic3-Regular.ttf", 75, 8,
         "./bin/content/fonts/OpenDyslexic3-Regular.ttf", 75, 8},
    };
    for (const Fonts& f : cases) {
        SCOPED_TRACE(f.name);
        TextRenderer captionFont(textProgram()), footerFont(textProgram());
        captionFont.loadFont(f.captionPath, f.captionSize, f.captionStroke);
        footerFont.loadFont(f.footerPath, f.footerSize, f.footerStroke);
        const Extent hint = lineExtent(footerFont, footer["text"].GetString(),
                                       footer["position offset"]["y"].GetFloat(), footer["scale"].GetFloat());
        ASSERT_GT(hint.top, hint.bottom);
        EXPECT_GE(hint.bottom, -360.0f);  // on screen

        const float offset = caption["position offset"]["y"].GetFloat();
        for (int k = 1; k <= 5; ++k) {
            const std::string list = "posSel" + std::to_string(k);
            const float y = manager[list.c_str()][4].GetFloat() + offset;
            // QUIT is the fifth button: highlighted in the fifth layout only.
            const float scale = (k == 5 ? button["selectedScale"] : button["unselectedScale"]).GetFloat();
            const Extent quitLine = lineExtent(captionFont, "QUIT", y, scale);
            EXPECT_GE(quitLine.bottom - hint.top, 4.0f) << list << ": QUIT reaches down to "
                                                         << quitLine.bottom << ", the footer up to " << hint.top;
        }
    }
}

}  // namespace
