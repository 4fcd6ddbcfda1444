#!/usr/bin/env python3
"""Checks that the process-wide state of the source tree is kept in its registries.

Process-wide state is every mutable variable at namespace scope (global, in a
named or unnamed namespace, `static` at file scope, `extern` declarations,
`inline` variables, definitions of static data members) and every
function-local `static` or `thread_local`. A folder keeps all of its state in
its registry, the file pair <folder>/<folder>_state.h and .cpp directly in the
folder (src/input/input_state.h, src/input/input_state.cpp), with one reset
function; anything of this kind in any other file is a finding. `const` and
`constexpr` variables are not state (a pointer is const only when the pointer
itself is: `const char* name` is state, `const char* const name` is not), and
ALLOWED below names the few mutable-looking variables that are not state
either, each with the reason.

Each registry's state is also put back by its folder's reset, so that the
program's start-up and every test begin from the same state: the registry
defines reset<Folder>State() (resetInputState for src/input), which names
every variable of the registry (a function-local static by its function), or
KEPT below lists the variable as kept across resets, with the reason; and
resetProcessState(), defined in one of the registries, calls the reset of
every folder that has a registry. A variable counts as reset when its name
(or its function's) appears in the reset's body: the check does not follow
calls, nor see what the reset does with it.

Prints one line per finding, "file:line: <name> is process-wide state outside
the registry", "file:line: <name> is not reset by reset<Folder>State()",
"file: no reset<Folder>State() in the registry" or "file:line:
resetProcessState() does not call reset<Folder>State()", and exits with 1 when
there is any.

The check reads the code line by line with regular expressions, not as a
compiler does. Comments, string and character literals and preprocessor lines
are blanked first; braces are then followed to tell namespace, class, function
and initializer scopes apart. Its limits:
- Macros are not expanded: a variable a macro defines is not seen, and a macro
  that opens a block must be written in capitals (`RTTR_REGISTRATION {`).
- `Type name(argument);` at namespace scope is taken for a variable when every
  argument is a literal or a single name, else for a function declaration; an
  object built from a more complex argument list (`Foo foo(a + 1)`) is missed.
- Declarations inside templates (`template <...> T var;`), elaborated types
  without a body (`struct Foo* p;`) and statics inside a lambda that
  initializes a namespace-scope variable are not looked at.
- Static data members declared in a class are found by their out-of-class
  definition (`int Foo::count = 0;`), or in the class when `static inline`.

Usage: check_state.py [source root]   (default: src/ beside tools/)
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")

# Variables that look mutable but hold no state, keyed by (path under the
# source root, name), each with the reason. Constant tables are declared const
# and need no entry.
ALLOWED = {
    # GLFW's gamepad source has no data members: an adapter that forwards each
    # call to GLFW, whose own joystick state is outside this program.
    ("input/gamepad_source.cpp", "glfwSource"),
}

# Registry variables their folder's reset leaves as they are, keyed by
# (folder, name), each with the reason: what the process makes once and keeps
# for the whole run.
KEPT = {
    ("app", "engine"): "the one Engine is built once and never again",
    ("app", "arrowCursor"): "the cursor lives as long as GLFW",
    ("app", "systems"): "the per-frame systems are filed in the store once, like its component types",
    ("ecs", "componentTypeCounter"): "component type ids are the process's type table, handed out once",
    ("ecs", "structureVersionCounter"): "a number handed out again could pass a store's new state for an old one",
    ("platform", "fightStarted"): "a reference to the window record's own flag, reset with the record",
    ("platform", "evdev"): "the evdev back end keeps the devices it opened: they follow the pads plugged in",
    ("platform", "grownHeapBegin"): "the heap stays grown for the whole run",
    ("platform", "grownHeapEnd"): "the heap stays grown for the whole run",
    ("platform", "grownHeapFaulting"): "the thread faulting the grown heap in is waited for at exit",
    ("render", "postProcessors"): "made by a renderer's start-up, they live as long as its GL context",
    ("render", "textProcessors"): "made by a renderer's start-up, they live as long as its GL context",
    ("render", "fonts"): "made by a renderer's start-up, they live as long as its GL context",
    ("render", "glyphBuffers"): "made by a renderer's start-up, they live as long as its GL context",
}

IDENT = r"[A-Za-z_]\w*"
TYPE_WORDS = {"void", "int", "unsigned", "signed", "char", "short", "long", "float", "double", "bool",
              "auto", "size_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t", "int16_t",
              "int32_t", "int64_t", "const", "volatile"}
SPECIFIERS = {"static", "extern", "inline", "thread_local", "mutable", "volatile", "struct", "class",
              "union", "enum", "typename", "register"}
LITERAL_ARGUMENT = re.compile(r"^(-?[\d.][\w.']*|\"\"|''|true|false|nullptr|" + IDENT + r")$")
NOT_DECLARATIONS = re.compile(r"^(using|typedef|template|friend|static_assert|namespace|return|extern\s+template)\b")
FORWARD_DECLARATION = re.compile(r"^(class|struct|union|enum)\b")
BLOCK_KEYWORDS = {"else", "do", "try"}


def blank_comments_and_literals(text):
    """Returns the text with comments, string and character literals and preprocessor lines blanked.

    Newlines are kept, so line numbers stay; a literal keeps its quotes ("" or '').
    """
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'R"([^()\\ ]{0,16})\(', text[i:i + 20]) if c == "R" else None
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + re.sub(r"[^\n]", "", text[i:end]))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def strip_template_arguments(text):
    """Removes <...> groups that follow a name (std::vector<int> -> std::vector)."""
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r"(\w)\s*<[^<>;{}=]*>", r"\1", text)
    return text


def top_level_split(text, separator):
    """Splits at separators outside (), [] and {}."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == separator and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def is_const(declaration):
    """True when the declared object itself cannot change (constexpr, or const after the last *)."""
    words = re.findall(r"\w+|\*", declaration)
    if "constexpr" in words:
        return True
    if "*" in words:
        last = len(words) - 1 - words[::-1].index("*")
        return "const" in words[last:]
    return "const" in words


def declared_names(statement):
    """Returns the names of the variables a namespace-scope statement declares (int a = 0, b;)."""
    name = declared_name(statement)
    if not name or "@@" in statement:
        return [name] if name else []
    declarators = top_level_split(strip_template_arguments(statement), ",")[1:]
    names = [name]
    for declarator in declarators:
        declarator = re.split(r"[=({\[]", declarator, 1)[0]
        words = [w for w in re.findall(IDENT + r"(?:::" + IDENT + r")*", declarator) if w != "const"]
        if words:
            names.append(words[-1])
    return names


def declared_name(statement):
    """Returns the name of the (first) variable a namespace-scope statement declares, or None if it declares none."""
    text = re.sub(r"\[\[.*?\]\]", " ", statement)
    text = re.sub(r"\boperator\s*(\(\)|\[\]|[^\s(]+)", "operatorX", text)
    text = re.sub(r"^\s*((public|private|protected)\s*:\s*)+", "", text).strip()
    if not text or NOT_DECLARATIONS.match(text):
        return None
    if "@@" in text:
        head, _, tail = text.partition("@@")
        if not tail.strip():
            return None  # a type definition without a variable
        # A type defined in the declaration (struct { ... } name): the
        # declarators follow its body.
        declarator = strip_template_arguments(top_level_split(tail, "=")[0])
        names = re.findall(IDENT, re.sub(r"\[[^\]]*\]", " ", declarator))
        names = [n for n in names if n not in SPECIFIERS and n != "const"]
        if not names or is_const(head + " " + declarator):
            return None
        return names[-1]
    elif FORWARD_DECLARATION.match(text):
        return None
    text = strip_template_arguments(text)
    declaration = top_level_split(text, "=")[0]
    declaration = top_level_split(declaration, ",")[0]
    if "{" in declaration:
        declaration = declaration[:declaration.index("{")]
    pointer_to_function = re.search(r"\(\s*[*&]\s*(?:const\s+)?(" + IDENT + r")\s*\)\s*\(", declaration)
    if pointer_to_function:
        return None if is_const(declaration[:pointer_to_function.end(1)]) else pointer_to_function.group(1)
    if "(" in declaration:
        head, _, arguments = declaration.partition("(")
        arguments = arguments.rsplit(")", 1)[0]
        items = [a.strip() for a in top_level_split(arguments, ",")]
        if not arguments.strip() or not all(LITERAL_ARGUMENT.match(a) and a not in TYPE_WORDS for a in items):
            return None  # a function declaration
        if re.match(r"^\s*(\w+\s+)*void\b", head):
            return None
        declaration = head
    declaration = re.sub(r"\[[^\]]*\]", " ", declaration)
    words = [w for w in re.findall(r"[\w:~]+|[*&]", declaration) if w not in SPECIFIERS]
    names = [w for w in words if re.match(r"^[A-Za-z_:][\w:]*$", w)]
    if len(names) < 2 or names[-1] in TYPE_WORDS or "operatorX" in names[-1]:
        return None
    if is_const(declaration):
        return None
    return names[-1]


def local_static_name(statement):
    """Returns the name a function-local statement declares as static or thread_local and mutable, or None."""
    text = re.sub(r"^\s*((case\b[^:]*|default|" + IDENT + r")\s*:(?!:)\s*)+", "", statement).strip()
    if not re.match(r"^(static|thread_local|inline\s+static)\b", text) or text.startswith("static_assert"):
        return None
    text = strip_template_arguments(text)
    declaration = top_level_split(text, "=")[0]
    if "(" in declaration:
        declaration = declaration[:declaration.index("(")]
    if "{" in declaration:
        declaration = declaration[:declaration.index("{")]
    if is_const(declaration):
        return None
    declaration = re.sub(r"\[[^\]]*\]", " ", declaration)
    names = [w for w in re.findall(r"[A-Za-z_]\w*", declaration) if w not in SPECIFIERS]
    return names[-1] if names else "static"


def classify_block(head, scope):
    """Returns the kind of scope a '{' opens after the statement head: namespace, class, function or init."""
    head = re.sub(r"\[\[.*?\]\]", " ", head).strip()
    plain = re.sub(r"\boperator\s*(\(\)|\[\]|[^\s(]+)", "operatorX", head)
    plain = strip_template_arguments(plain)
    if re.match(r"^(inline\s+)?namespace\b", plain) or re.match(r'^extern\s*""$', plain):
        return "namespace"
    if scope == "function":
        if re.search(r"\b(class|struct|union|enum)\b", plain) and not plain.endswith(")"):
            return "class" if not re.search(r"=\s*$", plain) else "function"
        return "function"
    if len(top_level_split(plain, "=")) > 1:
        return "init"
    if re.search(r"(\)|\bconst|\bnoexcept|\boverride|\bfinal|\bmutable|\btry|&)\s*$", plain) and "(" in plain:
        return "function"
    if re.search(r"->\s*[\w:*&\s]+$", plain) and "(" in plain:
        return "function"
    if plain.endswith("}"):
        return "function"  # a constructor whose member list ends with a braced initializer
    if re.search(r"\b(class|struct|union|enum)\b", plain):
        return "class"
    if not plain or re.match(r"^[A-Z_][A-Z0-9_]*$", plain) or plain.split()[-1] in BLOCK_KEYWORDS:
        return "function"
    if scope == "class" and "(" in plain:
        return "function"
    return "init"


def function_name(head):
    """The name of the function a definition's head declares (Foo& Bar::get() const -> get)."""
    head = strip_template_arguments(re.sub(r"\boperator\s*(\(\)|\[\]|[^\s(]+)", "operatorX", head))
    names = re.findall(IDENT, head.split("(", 1)[0])
    return names[-1] if names else None


def findings_in_text(text):
    """Yields (line number, name, owner) for each variable of process-wide state in a source text.

    The owner is the function a function-local static is declared in (None for
    any other variable): code reaches such a variable through that function."""
    code = blank_comments_and_literals(text)
    scopes = ["namespace"]  # the kinds of the open braces; the file itself is a namespace scope
    statements = [[]]  # per open scope, the characters of the statement being read
    starts = [None]  # per open scope, the line the statement began on
    owners = [None]  # per open scope, the outermost function it is in
    depth = 0  # parentheses and brackets in the current statement
    line = 1
    for c in code:
        if c == "\n":
            line += 1
        scope = scopes[-1]
        if c == "{":
            head = "".join(statements[-1])
            kind = "init" if depth > 0 or scope == "init" else classify_block(head, scope)
            if scope == "function" and kind != "init":
                name = local_static_name(head)
                if name:
                    yield starts[-1] or line, name, owners[-1]
                    statements[-1] = []  # reported once, not again at its ';'
            owner = owners[-1]
            if kind == "function" and owner is None:
                owner = function_name(head)
            scopes.append(kind)
            statements.append([])
            starts.append(None)
            owners.append(owner)
            continue
        if c == "}":
            if len(scopes) == 1:
                continue  # unbalanced: ignore
            kind = scopes.pop()
            statements.pop()
            starts.pop()
            owners.pop()
            if kind == "init":
                statements[-1].append("{}")
            elif kind == "class":
                statements[-1].append(" @@ ")
            elif scopes[-1] == "function" or kind in ("function", "namespace"):
                statements[-1] = []
                starts[-1] = None
                depth = 0
            continue
        if scope == "init":
            continue
        if c in "([":
            depth += 1
        elif c in ")]":
            depth = max(0, depth - 1)
        if c == ";" and depth == 0:
            statement = "".join(statements[-1])
            names = []
            if scope == "namespace":
                names = declared_names(statement)
            elif scope == "function":
                names = [local_static_name(statement)]
            elif scope == "class" and re.match(r"^\s*((public|private|protected)\s*:\s*)*static\s+inline\b|"
                                               r"^\s*((public|private|protected)\s*:\s*)*inline\s+static\b",
                                               statement):
                names = [local_static_name(re.sub(r"^\s*((public|private|protected)\s*:\s*)*(inline\s+)?", "",
                                                  statement))]
            for name in names:
                if name:
                    yield starts[-1] or line, name, owners[-1] if scope == "function" else None
            statements[-1] = []
            starts[-1] = None
            continue
        if not c.isspace() and starts[-1] is None:
            starts[-1] = line
        statements[-1].append(c)


def is_registry(relative):
    """True for <folder>/<folder>_state.h or .cpp directly in a folder of the source root."""
    parts = relative.replace(os.sep, "/").split("/")
    return len(parts) == 2 and re.match(r"^%s_state\.(h|cpp)$" % re.escape(parts[0]), parts[1]) is not None


def findings(root):
    """Yields (relative path, line number, name) for each piece of state outside the registries."""
    for directory, subdirs, files in os.walk(root):
        subdirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if is_registry(relative):
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for number, variable, _ in findings_in_text(text):
                if (relative, variable) not in ALLOWED:
                    yield path, number, variable


def reset_name(folder):
    """The reset function of a folder's registry (input -> resetInputState)."""
    return "reset" + "".join(part.capitalize() for part in folder.split("_")) + "State"


def read_code(path):
    """The file's text with comments and literals blanked (see blank_comments_and_literals)."""
    with open(path, encoding="utf-8", errors="replace") as source:
        return blank_comments_and_literals(source.read())


def function_body(code, name):
    """Returns (line, body) of the definition of `name()` in blanked code, or None when it has none."""
    head = re.search(r"\b%s\s*\(\s*\)\s*\{" % re.escape(name), code)
    if not head:
        return None
    depth, start = 0, head.end() - 1
    for i in range(start, len(code)):
        depth += {"{": 1, "}": -1}.get(code[i], 0)
        if depth == 0:
            return code.count("\n", 0, head.start()) + 1, code[start:i + 1]
    return code.count("\n", 0, head.start()) + 1, code[start:]


def names_in(text, name):
    return re.search(r"(?<![\w])%s(?![\w])" % re.escape(name.split("::")[-1]), text) is not None


def registries(root):
    """Returns {folder: [paths of its registry files, .cpp first]} for each folder with a registry."""
    found = {}
    for folder in sorted(os.listdir(root)):
        paths = [os.path.join(root, folder, "%s_state%s" % (folder, suffix)) for suffix in (".cpp", ".h")]
        paths = [path for path in paths if os.path.isfile(path)]
        if paths:
            found[folder] = paths
    return found


def reset_findings(root):
    """Yields (path, line, message) for each piece of registry state no reset puts back.

    The line is None for a finding about a whole file, and the path too for one
    about the whole tree."""
    folders = registries(root)
    for folder, paths in folders.items():
        reset = reset_name(folder)
        codes = [read_code(path) for path in paths]
        body = next((found for found in (function_body(code, reset) for code in codes) if found), None)
        if body is None:
            yield paths[0], None, "no %s() in the registry" % reset
            continue
        seen = set()
        for path, code in zip(paths, codes):
            for number, variable, owner in findings_in_text(code):
                if variable in seen:
                    continue
                seen.add(variable)
                reached = names_in(body[1], variable) or (owner and names_in(body[1], owner))
                kept = (folder, variable.split("::")[-1]) in KEPT
                if not reached and not kept:
                    yield path, number, "%s is not reset by %s()" % (variable, reset)
    whole = None
    for paths in folders.values():
        whole = next(((path, found) for path, found in ((p, function_body(read_code(p), "resetProcessState"))
                                                         for p in paths) if found), None)
        if whole:
            break
    if whole is None:
        yield None, None, "no registry defines resetProcessState()"
        return
    path, (line, body) = whole
    for folder in folders:
        if not re.search(r"\b%s\s*\(" % reset_name(folder), body):
            yield path, line, "resetProcessState() does not call %s()" % reset_name(folder)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(root):
        print("check_state: no source folder at %s" % root, file=sys.stderr)
        return 2
    count = 0
    for path, number, name in findings(root):
        print("%s:%d: %s is process-wide state outside the registry" % (os.path.relpath(path), number, name))
        count += 1
    if count:
        print("check_state: %d variable(s) of process-wide state outside the registries" % count)
    unreset = 0
    for path, number, message in reset_findings(root):
        where = os.path.relpath(path) + (":%d" % number if number else "") if path else "check_state"
        print("%s: %s" % (where, message))
        unreset += 1
    if unreset:
        print("check_state: %d finding(s) of registry state that no reset puts back" % unreset)
    return 1 if count or unreset else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
