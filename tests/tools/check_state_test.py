"""The process-wide state check on small trees of its own."""
import functools
import unittest

from tree_check import run_on_tree, tool

CHECK = tool("check_state.py")
# Writes {relative path: text} under a fresh source root and runs the check on it.
run_check = functools.partial(run_on_tree, CHECK)


# The registry of the application folder, whose resetProcessState calls the
# reset of each folder named.
def app_registry(*folders):
    calls = "".join("    reset%sState();\n" % folder.capitalize() for folder in folders)
    return ("#include \"app/app_state.h\"\n"
            "Engine& engine() {\n    static Engine engine;\n    return engine;\n}\n"
            "WindowRect windowedRect;\n"
            "void resetAppState() { windowedRect = WindowRect{}; }\n\n"
            "void resetProcessState() {\n%s}\n" % calls)


# A tree whose state is all in the registries, each variable reset by its
# folder's reset or kept (the Engine) and each reset called by
# resetProcessState, with everything else the check must not take for state:
# constants, functions, types, locals, members, comments, strings and the
# allowed stateless GLFW adapter.
CLEAN = {
    "app/app_state.cpp": app_registry("ecs", "app", "logic", "input"),
    "app/app_state.h": "#pragma once\nextern WindowRect windowedRect;\nvoid resetProcessState();\n",
    "ecs/ecs_state.cpp": ("unsigned componentTypeCounter = 0;\nECS ecs;\n"
                          "void resetEcsState() {\n    ecs.groups.clear();\n}\n"),
    "logic/logic_state.cpp": ("std::unique_ptr<LogicGraph> logicGraph;\n"
                              "void resetLogicState() { logicGraph.reset(); }\n"),
    "input/input_state.h": (
        "#pragma once\n#include <deque>\nstruct KeyState;\n"
        "extern KeyState keyStates[348];\nextern std::deque<int> freePlayerSlots;\n"
        "namespace input_state { extern int installed; }\nvoid resetInputState();\n"),
    "input/input_state.cpp": (
        '#include "input/input_state.h"\nKeyState keyStates[348];\nstd::deque<int> freePlayerSlots;\n'
        "namespace input_state { int installed = 0; }\n"
        "float mouseX = 0.0f, mouseY = 0.0f;\n"
        "int& counter() { static int count = 0; return count; }\n"
        "void resetInputState() {\n    for (KeyState& s : keyStates) s = KeyState{};\n"
        "    freePlayerSlots.clear();\n    input_state::installed = 0;\n    counter() = 0;\n"
        "    mouseX = mouseY = 0.0f;\n}\n"),
    "input/gamepad_source.cpp": (
        "GamepadSource& getGamepadSource() {\n    static GlfwGamepadSource glfwSource;\n"
        "    return glfwSource;\n}\n"),
    "render/tables.cpp": (
        "#include <vector>\n"
        "static const uint16_t quadIndices[6] = {0, 1, 3, 1, 2, 3};\n"
        "static constexpr float depth = -0.8f;\n"
        "const std::vector<QuadVertex> quadVertices = {\n    {0.5f, 0.5f},\n    {-0.5f, 0.5f},\n};\n"
        "static const char* const separator =\n    \"\\n -- \";\n"
        "constexpr const char* kName = \"x\";\n"
        "const char* const SceneManager::startSceneFile = \"SplashScreen.json\";\n"
        "namespace {\nconst struct { int a; } kRows[] = {{1}, {2}};\nusing Table = std::vector<int>;\n"
        "typedef int Id;\nenum class Mode { A, B };\nstruct Local { int x = 0; static int count(); };\n}\n"),
    "render/draw.cpp": (
        '#include "render/draw.h"\n'
        "// int commented = 0; is only a comment\n"
        "/* float blocked = 1.0f;\n   bool alsoBlocked; */\n"
        'const char* const text = "int quoted = 0;";\n'
        "int area(int w, int h);\nvoid draw(Renderer& r, int count = 3);\n"
        "std::vector<int> order(const std::string& name) { std::vector<int> v; return v; }\n"
        "Foo::Foo(int a) : x(a), y{2} { int local = a; local += 1; }\n"
        "void Foo::run() const {\n    static const float volumes[5] = {0.4f, 0.35f, 0.28f, 0.25f, 0.2f};\n"
        "    static constexpr int kLimit = 4;\n    static_assert(kLimit > 0, \"limit\");\n"
        "    for (int i = 0; i < kLimit; ++i) { int k = i; (void)k; }\n"
        "    auto f = [](int v) { return v + 1; };\n    if (f(1)) { } else { }\n}\n"
        "bool operator==(const Foo& a, const Foo& b) { return a.x == b.x; }\n"
        "RTTR_REGISTRATION {\n    registration::class_<Foo>(\"Foo\").property(\"x\", &Foo::x);\n}\n"
        "class Widget {\npublic:\n    static int made();\n    int size = 3;\n    static const int kMax = 9;\n"
        "    void grow() { static_cast<void>(size); }\n};\n"
        "template <class T>\nT twice(T v) { return v + v; }\n"),
    "ecs/ecs.h": (
        "#pragma once\nclass ECS {\npublic:\n    template <class T>\n    static unsigned GetTypeId() {\n"
        "        static const unsigned id = next++;\n        return id;\n    }\n};\n"),
}


class StateCheck(unittest.TestCase):
    def test_a_tree_whose_state_is_in_the_registries_passes(self):
        code, output = run_check(CLEAN)
        self.assertEqual((code, output), (0, ""))

    def test_each_variable_of_state_outside_the_registries_is_named_with_its_file_and_line(self):
        cases = [
            ("game/scores.cpp", "#include <string>\n\nint bestScore = 0;\n", 3, "bestScore"),
            ("game/scores.h", "#pragma once\nextern float volume;\n", 2, "volume"),
            ("game/scores.cpp", "static std::vector<int> history;\n", 1, "history"),
            ("game/scores.cpp", "namespace {\nstd::string lastName;\n}  // namespace\n", 2, "lastName"),
            ("game/scores.cpp", "namespace game {\nnamespace detail {\nint depth{3};\n}\n}\n", 3, "depth"),
            ("game/scores.cpp", "const char* title = \"Title\";\n", 1, "title"),
            ("game/scores.cpp", "Widget widget(1, 2);\n", 1, "widget"),
            ("game/scores.cpp", "int Widget::made = 0;\n", 1, "Widget::made"),
            ("game/scores.h", "inline int shared = 1;\n", 1, "shared"),
            ("game/scores.cpp", "bool& alias = other.flag;\n", 1, "alias"),
            ("game/scores.cpp", "int grid[4][4];\n", 1, "grid"),
            ("game/scores.cpp", "void (*onScore)(int) = nullptr;\n", 1, "onScore"),
            ("game/scores.cpp", "struct { int a; } anonymous;\n", 1, "anonymous"),
            ("game/scores.cpp", "Scores& scores() {\n    static Scores instance;\n    return instance;\n}\n",
             2, "instance"),
            ("game/scores.cpp", "void count() {\n    if (true) {\n        static int calls = 0;\n        ++calls;\n"
             "    }\n}\n", 3, "calls"),
            ("game/scores.cpp", "void count() {\n    static std::vector<int> seen{1, 2};\n}\n", 2, "seen"),
            ("game/scores.cpp", "void count() {\n    static const char* last = nullptr;\n}\n", 2, "last"),
            ("game/scores.cpp", "void count() {\n    auto f = [] {\n        thread_local int n = 0;\n"
             "        return ++n;\n    };\n}\n", 3, "n"),
            ("game/scores.cpp", "class Board {\n    static inline int boards = 0;\n};\n", 2, "boards"),
            # A registry holds only its own folder's state.
            ("game/input_state.cpp", "int borrowed = 0;\n", 1, "borrowed"),
            ("input/deep/input_state.cpp", "int nested = 0;\n", 1, "nested"),
            # The allowed adapter is allowed only under its own name in its own file.
            ("input/pad_source.cpp", "GamepadSource& pad() {\n    static GlfwGamepadSource glfwSource;\n"
             "    return glfwSource;\n}\n", 2, "glfwSource"),
            ("input/gamepad_source.cpp", "GamepadSource& getGamepadSource() {\n    static GlfwGamepadSource other;\n"
             "    return other;\n}\n", 2, "other"),
        ]
        for path, text, line, name in cases:
            with self.subTest(path=path, name=name):
                tree = dict(CLEAN)
                tree[path] = text
                code, output = run_check(tree)
                self.assertEqual(code, 1, output)
                self.assertEqual(output.splitlines(), [
                    "%s:%d: %s is process-wide state outside the registry" % (path, line, name),
                    "check_state: 1 variable(s) of process-wide state outside the registries"])

    def test_each_declarator_of_a_statement_is_a_variable(self):
        tree = dict(CLEAN)
        tree["game/scores.cpp"] = "int best = 0, worst = 0;\nstd::vector<int> seen{1, 2}, kept(3);\n"
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertEqual([line.split(": ")[1] for line in output.splitlines()[:-1]],
                         ["best is process-wide state outside the registry",
                          "worst is process-wide state outside the registry",
                          "seen is process-wide state outside the registry",
                          "kept is process-wide state outside the registry"])

    def test_the_same_variables_pass_inside_their_folders_registry_when_its_reset_puts_them_back(self):
        tree = dict(CLEAN)
        tree["game/game_state.cpp"] = ("int bestScore = 0;\nnamespace {\nstd::string lastName;\n}\n"
                                       "Scores& scores() {\n    static Scores instance;\n    return instance;\n}\n"
                                       "void resetGameState() {\n    bestScore = 0;\n    lastName.clear();\n"
                                       "    scores() = Scores{};\n}\n")
        tree["game/game_state.h"] = "#pragma once\nextern int bestScore;\nvoid resetGameState();\n"
        tree["app/app_state.cpp"] = app_registry("ecs", "app", "logic", "input", "game")
        code, output = run_check(tree)
        self.assertEqual((code, output), (0, ""))


# Changes to CLEAN that leave registry state without a reset: {path: text}
# (None removes the file), the lines the check prints for them.
UNRESET = [
    # A variable added inside a registry that nothing resets.
    ({"input/input_state.cpp": CLEAN["input/input_state.cpp"] + "int lastPad = -1;\n"},
     ["input/input_state.cpp:14: lastPad is not reset by resetInputState()"]),
    # ... the second of a statement's declarators, a function's static, one
    # whose reset was commented out, and one in the registry's header.
    ({"input/input_state.cpp": CLEAN["input/input_state.cpp"].replace("mouseX = mouseY", "mouseX")},
     ["input/input_state.cpp:5: mouseY is not reset by resetInputState()"]),
    ({"input/input_state.cpp": CLEAN["input/input_state.cpp"] + "Pads& pads() {\n    static Pads all;\n"
                                                                "    return all;\n}\n"},
     ["input/input_state.cpp:15: all is not reset by resetInputState()"]),
    ({"logic/logic_state.cpp": CLEAN["logic/logic_state.cpp"].replace("{ logicGraph", "{ // logicGraph")},
     ["logic/logic_state.cpp:1: logicGraph is not reset by resetLogicState()"]),
    ({"logic/logic_state.h": "#pragma once\ninline int graphs = 0;\nvoid resetLogicState();\n"},
     ["logic/logic_state.h:2: graphs is not reset by resetLogicState()"]),
    # A registry without its folder's reset (here: under another name).
    ({"logic/logic_state.cpp": CLEAN["logic/logic_state.cpp"].replace("resetLogicState", "clearLogic")},
     ["logic/logic_state.cpp: no resetLogicState() in the registry"]),
    # resetLogicState() deleted from resetProcessState(), or only commented out.
    ({"app/app_state.cpp": app_registry("ecs", "app", "input")},
     ["app/app_state.cpp:9: resetProcessState() does not call resetLogicState()"]),
    ({"app/app_state.cpp": app_registry("ecs", "app", "input", "logic").replace("    resetLogic", "//resetLogic")},
     ["app/app_state.cpp:9: resetProcessState() does not call resetLogicState()"]),
    # A new folder with its own registry and reset that resetProcessState does not call.
    ({"net/net_state.cpp": "int peers = 0;\nvoid resetNetState() { peers = 0; }\n"},
     ["app/app_state.cpp:9: resetProcessState() does not call resetNetState()"]),
    # No resetProcessState() at all.
    ({"app/app_state.cpp": "WindowRect windowedRect;\nvoid resetAppState() { windowedRect = {}; }\n"},
     ["check_state: no registry defines resetProcessState()"]),
]


class StateReset(unittest.TestCase):
    def test_a_tree_whose_registry_state_is_all_reset_or_kept_passes(self):
        # CLEAN keeps the Engine (a function's static) and the component type
        # counter, both listed as kept with the reason, and reaches `count`
        # through counter().
        self.assertEqual(run_check(CLEAN), (0, ""))

    def test_each_piece_of_registry_state_no_reset_puts_back_is_named(self):
        for change, lines in UNRESET:
            with self.subTest(change=sorted(change), lines=lines):
                tree = dict(CLEAN)
                tree.update(change)
                code, output = run_check(tree)
                self.assertEqual(code, 1, output)
                self.assertEqual(output.splitlines(), lines + [
                    "check_state: %d finding(s) of registry state that no reset puts back" % len(lines)])


if __name__ == "__main__":
    unittest.main()
