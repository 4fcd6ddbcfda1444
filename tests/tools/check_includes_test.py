"""The include direction check on small trees of its own."""
import functools
import unittest

from tree_check import run_on_tree, tool

CHECK = tool("check_includes.py")
# Writes {relative path: text} under a fresh source root and runs the check on it.
run_check = functools.partial(run_on_tree, CHECK)


# Includes that run one way: lower tiers, the own folder, the own tier, and
# includes the check does not judge (system headers, unknown folders).
ALLOWED = {
    "ecs/ecs.cpp": '#include "ecs/ecs.h"\n#include "platform/heap.h"\n#include <vector>\n',
    "input/mouse.cpp": '#include "render/camera.h"\n#include "assets/a.h"\n#include "physics/p.h"\n',
    "render/draw.cpp": '#include "assets/particle.h"\n#include "audio/sound.h"\n#include "ecs/ecs.h"\n',
    "assets/sound.cpp": '#include "assets/sound.h"\n#include "platform/sound_system.h"\n#include "ecs/v.h"\n',
    "game/scene.cpp": '#include "reflection/r.h"\n#include "logic/l.h"\n#include "rapidjson/document.h"\n',
    "app/engine.cpp": '#include "editor/editor.h"\n#include "game/scene.h"\n#include "local.h"\n',
    "editor/editor.h": '// #include "app/engine.h" is only mentioned in a comment here\n',
}


class IncludeCheck(unittest.TestCase):
    def test_a_tree_whose_includes_run_one_way_passes(self):
        code, output = run_check(ALLOWED)
        self.assertEqual((code, output), (0, ""))

    def test_each_upward_include_is_named_with_its_file_line_and_folders(self):
        cases = [
            ("ecs/init.cpp", '#include "ecs/ecs.h"\n\n#include "app/engine.h"\n', 3, "ecs -> app"),
            ("platform/window.h", '#include "input/keys.h"\n', 1, "platform -> input"),
            ("render/post.cpp", '// frame\n#include "app/window.h"\n', 2, "render -> app"),
            ("reflection/loader.cpp", '#  include "editor/editor.h"\n', 1, "reflection -> editor"),
            ("game/x/deep.cpp", '#include "app/engine.h"\n', 1, "game -> app"),
            ("logic/node.cpp", '#include "game/player.h"\n', 1, "logic -> game"),
            ("assets/sound.cpp", '#include "audio/audio_manager.h"\n', 1, "assets -> audio"),
            ("assets/particle.h", '#include "render/particle_props.h"\n', 1, "assets -> render"),
            ("ecs/load.cpp", '#include "assets/asset.h"\n', 1, "ecs -> assets"),
        ]
        for path, text, line, folders in cases:
            with self.subTest(path=path):
                tree = dict(ALLOWED)
                tree[path] = text
                code, output = run_check(tree)
                self.assertEqual(code, 1)
                lines = output.splitlines()
                self.assertEqual(lines[0], "%s:%d: %s (upward include)" % (path, line, folders))
                self.assertEqual(lines[1:], ["check_includes: 1 upward include(s)"])

    def test_a_circle_among_the_folders_of_one_tier_is_named_with_each_step(self):
        cases = [
            ({"render/camera.cpp": '#include "input/keys.h"\n'},
             ["input -> render -> input (input/mouse.cpp:1, render/camera.cpp:1)"]),
            # audio -> input -> physics -> audio, and through input's include of render
            # and render's of audio a second circle.
            ({"physics/body.cpp": '#include "audio/a.h"\n', "audio/a.cpp": '\n#include "input/k.h"\n'},
             ["audio -> input -> physics -> audio (audio/a.cpp:2, input/mouse.cpp:3, physics/body.cpp:1)",
              "audio -> input -> render -> audio (audio/a.cpp:2, input/mouse.cpp:1, render/draw.cpp:2)"]),
        ]
        for extra, circles in cases:
            with self.subTest(circles=circles):
                tree = dict(ALLOWED)
                tree.update(extra)
                code, output = run_check(tree)
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), ["include circle: " + c for c in circles] +
                                 ["check_includes: %d include circle(s)" % len(circles)])

    def test_an_include_that_climbs_out_or_names_a_source_folder_in_angle_brackets_is_named(self):
        cases = [
            ("ecs/init.cpp", '#include "../app/engine.h"\n',
             'ecs/init.cpp:1: "../app/engine.h" climbs out of its folder; include from the source root'),
            ("game/x/deep.cpp", '\n#include "../player.h"\n',
             'game/x/deep.cpp:2: "../player.h" climbs out of its folder; include from the source root'),
            ("render/draw.cpp", '#include "render/../audio/sound.h"\n',
             'render/draw.cpp:1: "render/../audio/sound.h" climbs out of its folder; include from the source root'),
            ("app/engine.cpp", '#include <editor/editor.h>\n',
             "app/engine.cpp:1: <editor/editor.h> names a source folder in angle brackets; use quotes"),
            ("platform/heap.cpp", '#  include <app/engine.h>\n',
             "platform/heap.cpp:1: <app/engine.h> names a source folder in angle brackets; use quotes"),
            ("ecs/ecs.cpp", '#include <tools/x.h>\n',
             "ecs/ecs.cpp:1: <tools/x.h> names a source folder in angle brackets; use quotes"),
        ]
        for path, text, message in cases:
            with self.subTest(path=path, text=text):
                tree = dict(ALLOWED)
                tree[path] = text
                if "tools/" in text:
                    tree["tools/x.h"] = ""
                code, output = run_check(tree)
                self.assertEqual(code, 1)
                self.assertIn(message, output.splitlines())
                self.assertIn("check_includes: 1 misformed include(s)", output.splitlines())

    def test_system_headers_in_angle_brackets_and_files_beside_the_source_pass(self):
        tree = dict(ALLOWED)
        tree["render/gl.cpp"] = '#include <GLFW/glfw3.h>\n#include <glm/glm.hpp>\n#include <vector>\n#include "gl.h"\n'
        self.assertEqual(run_check(tree), (0, ""))

    def test_a_folder_without_a_place_in_the_order_is_named(self):
        for folder in ["network", "tools"]:
            with self.subTest(folder=folder):
                tree = dict(ALLOWED)
                tree[folder + "/socket.cpp"] = '#include "app/engine.h"\n'
                code, output = run_check(tree)
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), [folder + ": folder not in the include order",
                                                       "check_includes: 1 folder(s) not in the include order"])


if __name__ == "__main__":
    unittest.main()
