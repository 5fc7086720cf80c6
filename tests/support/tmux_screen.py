# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Screens for end-to-end runs, the one place the Python tests describe and
compare a screen: the console's writing rules on paper, the tale's screens
built from the pages' table (tests/run/tale_pages.tsv) and the texts
written below, the one tmux pane every test runs the program in, the
parsing of capture-pane -e -p -N back into cells with colours and
blinking, and the one comparison of those cells with the expected ones.
"""

import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
PAGES_TABLE = os.path.join(SOURCE, "tests", "run", "tale_pages.tsv")

TITLE = "Realm Quill"
WAIT_LINE = "Please wait while I scan the 'book' I'm going to read...."
# Who made the program and where to reach them, as the title banner and the
# closing screen show it; written here so that a wrong text in the program
# fails.
MAKER = dict(name="Hollowmere", notice="  Software", board="ORVA", area_code="555",
             exchange="555", line="0142")
SINGLE = dict(tl="┌", tr="┐", bl="└", br="┘", side="│", edge="─")
DOUBLE = dict(tl="╔", tr="╗", bl="╚", br="╝", side="║", edge="═")


def attribute_of(foreground):
    """A console colour on black: 16 to 31 blink."""
    return (0x80 if foreground >= 16 else 0) | (foreground & 0x0F)


class Paper:
    """The console's writing rules: the fitting rule, line ends, the text
    window of rows 1 to 24 that scrolls, column 81 past the end."""

    def __init__(self):
        self.attribute = 0x07
        self.cells = [[(" ", 0x07) for _ in range(80)] for _ in range(25)]
        self.row, self.column = 1, 1

    def clear(self):
        self.cells = [[(" ", self.attribute) for _ in range(80)] for _ in range(25)]
        self.row, self.column = 1, 1

    def set_colour(self, foreground):
        self.attribute = attribute_of(foreground)

    def move_to(self, row, column):
        self.row, self.column = row, column

    def line_end(self):
        self.column = 1
        if self.row >= 24:
            self.row = 24
            del self.cells[0]
            self.cells.insert(23, [(" ", self.attribute) for _ in range(80)])
        else:
            self.row += 1

    def write(self, text):
        if len(text) > 81 - self.column and self.column != 1:
            self.line_end()
        for glyph in text:
            if self.column == 81:
                self.line_end()
            self.cells[self.row - 1][self.column - 1] = (glyph, self.attribute)
            self.column += 1

    def write_line(self, text):
        self.write(text)
        self.line_end()

    def write_integer(self, value):
        self.write(("-" if value < 0 else " ") + str(abs(value)) + " ")

    def frame(self, top, bottom, left, right, kind):
        self.move_to(top, left)
        self.write_line(kind["tl"])
        self.move_to(top, right)
        self.write_line(kind["tr"])
        self.move_to(bottom, left)
        self.write(kind["bl"])
        self.move_to(bottom, right)
        self.write(kind["br"])
        for row in range(top + 1, bottom):
            self.write_line("   ")
            self.move_to(row, left)
            self.write(kind["side"])
            self.move_to(row, right)
            self.write(kind["side"])
        edge = kind["edge"] * (right - left - 1)
        self.move_to(top, left + 1)
        self.write_line(edge)
        self.move_to(bottom, left + 1)
        self.write(edge)

    def snapshot(self):
        return [list(row) for row in self.cells]


def load_pages():
    pieces = []
    with open(PAGES_TABLE) as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t", 7)
            page, row, column, colour, line_end, when, shows, text = fields
            pieces.append(dict(page=int(page), row=int(row),
                               column=0 if column == "+" else int(column),
                               colour=int(colour), line_end=line_end == "yes",
                               when=when, shows=shows, text=text[1:-1]))
    return pieces


class Tale:
    """What the survey found, as the pages tell it."""

    def __init__(self, active_drive, root=0, hidden=0, system=0, read_only=0,
                 subdirectories=0, hidden_subdirectories=0, total="0", cluster="0", free="0"):
        self.active_drive = active_drive
        self.counts = {"root": root, "hidden": hidden, "system": system, "read-only": read_only,
                       "subdirectories": subdirectories,
                       "hidden-subdirectories": hidden_subdirectories}
        self.total, self.cluster, self.free = total, cluster, free


def figure_text(figure, value):
    """A byte figure ("total", "cluster" or "free") as page two shows it,
    made by the page's own rule (tests/support/page_figures.cpp), so that
    no second copy of the rule can drift."""
    helper = os.environ.get("VOLQUILL_PAGE_FIGURES")
    if not helper:
        raise RuntimeError("VOLQUILL_PAGE_FIGURES names no program (ctest sets it)")
    return subprocess.run([helper, figure, str(value)], check=True, capture_output=True,
                          text=True).stdout.rstrip("\n")


def holds(when, tale):
    counts = tale.counts
    if when == "always":
        return True
    if when.startswith("zero:"):
        return counts[when[5:]] == 0
    if when.startswith("nonzero:"):
        return counts[when[8:]] != 0
    if when == "no-hidden-villages":
        return counts["subdirectories"] != 0 and counts["hidden-subdirectories"] == 0
    if when == "some-hidden-villages":
        return counts["subdirectories"] != 0 and counts["hidden-subdirectories"] != 0
    raise ValueError(when)


def off_the_word(figure):
    """The program puts one blank between a word and a figure that begins
    with a digit."""
    return " " + figure if figure[:1].isdigit() else figure


def tell(paper, page, tale):
    for piece in load_pages():
        if piece["page"] != page or not holds(piece["when"], tale):
            continue
        if piece["column"]:
            paper.move_to(piece["row"], piece["column"])
        paper.set_colour(piece["colour"])
        shows = piece["shows"]
        if shows.startswith("count:"):
            paper.write_integer(tale.counts[shows[6:]])
            continue
        text = {"text": piece["text"], "letter": tale.active_drive[:1], "total": tale.total,
                "cluster": off_the_word(tale.cluster), "free": off_the_word(tale.free)}[shows]
        if piece["line_end"]:
            paper.write_line(text)
        else:
            paper.write(text)


def write_pieces(paper, pieces):
    """(colour, text) pieces one after the other, then a line end."""
    for colour, text in pieces:
        paper.set_colour(colour)
        paper.write(text)
    paper.line_end()


def title_screen(active_drive=None):
    """The title banner and the blinking wait line on the screen the opening
    screen leaves in bright white; then, once known, the active drive."""
    paper = Paper()
    paper.set_colour(15)
    paper.clear()
    paper.set_colour(2)
    paper.frame(1, 3, 1, 15, SINGLE)
    paper.move_to(2, 3)
    write_pieces(paper, [(10, TITLE)])
    paper.set_colour(2)
    paper.frame(1, 3, 17, 45, SINGLE)
    paper.move_to(2, 19)
    write_pieces(paper, [(2, "By: "), (10, MAKER["name"]), (2, MAKER["notice"])])
    paper.frame(1, 3, 57, 79, SINGLE)
    paper.move_to(11, 11)
    write_pieces(paper, [(23, WAIT_LINE)])
    if active_drive is not None:
        paper.move_to(2, 59)
        write_pieces(paper, [(2, "Active Drive:  "), (10, active_drive)])
    return paper


def page_frame(active_drive):
    """The page screen before its text: the banner, the wait line erased,
    the page frame."""
    paper = title_screen(active_drive)
    paper.set_colour(2)
    paper.move_to(11, 1)
    paper.write_line(" " * 79)
    paper.frame(4, 22, 1, 79, DOUBLE)
    return paper


def write_closing_screen(paper):
    paper.set_colour(4)
    paper.clear()
    paper.move_to(2, 1)
    write_pieces(paper, [(4, "Thanks for trying "), (15, MAKER["name"]), (4, "!")])
    paper.move_to(3, 1)
    write_pieces(paper, [(4, "Call our support BBS "), (15, MAKER["board"]), (4, " at: ("),
                         (15, MAKER["area_code"]), (4, ") "), (15, MAKER["exchange"]), (4, "-"),
                         (15, MAKER["line"]), (4, "!")])
    paper.move_to(4, 1)
    paper.write_line("")
    return paper


def closing_screen():
    """The closing screen, with the cursor where it leaves it."""
    paper = write_closing_screen(Paper())
    return paper.snapshot(), (paper.row, paper.column)


def tale_screens(tale):
    """Page one at the first key wait, page two at the second, the closing
    screen at the end, with the cursor where the closing screen leaves it."""
    paper = page_frame(tale.active_drive)
    tell(paper, 1, tale)
    page_one = paper.snapshot()
    for row in range(5, 22):
        paper.move_to(row, 3)
        paper.write_line(" " * 76)
    tell(paper, 2, tale)
    page_two = paper.snapshot()
    write_closing_screen(paper)
    return page_one, page_two, paper.snapshot(), (paper.row, paper.column)


# --- reading the terminal back ------------------------------------------------

PC_FROM_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
SGR = re.compile(r"\x1b\[([0-9;:]*)([@-~])")


class Cell:
    __slots__ = ("glyph", "fg", "bg", "blink", "bold", "other")

    def __init__(self, glyph, state):
        self.glyph = glyph
        self.fg, self.bg, self.blink, self.bold, self.other = state

    def describe(self):
        return f"{self.glyph!r} fg={self.fg} bg={self.bg} blink={self.blink} bold={self.bold}"


def apply_sgr(state, parameters):
    codes = [int(p) if p.isdigit() else 0 for p in re.split(r"[;:]", parameters)] if parameters else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state[:] = [None, None, False, False, False]
        elif code == 1:
            state[3] = True
        elif code == 22:
            state[3] = False
        elif code == 5:
            state[2] = True
        elif code == 25:
            state[2] = False
        elif 30 <= code <= 37:
            state[0] = PC_FROM_ANSI[code - 30]
        elif 90 <= code <= 97:
            state[0] = PC_FROM_ANSI[code - 90] + 8
        elif code == 39:
            state[0] = None
        elif 40 <= code <= 47:
            state[1] = PC_FROM_ANSI[code - 40]
        elif code == 49:
            state[1] = None
        elif code in (38, 48):
            state[4] = True
            i += 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
        else:
            state[4] = True
        i += 1


def parse_capture(text, rows=25, columns=80):
    """capture-pane -e -p -N into cells; the SGR state carries from line to
    line, colours become PC colour numbers (None: the terminal's default)."""
    state = [None, None, False, False, False]
    grid = []
    for line in text.split("\n")[:rows]:
        row = []
        position = 0
        while position < len(line):
            match = SGR.match(line, position)
            if match:
                if match.group(2) == "m":
                    apply_sgr(state, match.group(1))
                position = match.end()
                continue
            row.append(Cell(line[position], tuple(state)))
            position += 1
        while len(row) < columns:
            row.append(Cell(" ", tuple(state)))
        grid.append(row[:columns])
    while len(grid) < rows:
        grid.append([Cell(" ", tuple(state)) for _ in range(columns)])
    return grid


def cell_matches(cell, expected):
    """A blank shows only its background (tmux keeps no colours for cells of
    a line cleared and not written since: they read as the default, which
    the program's black stands for); every other cell its glyph, colour,
    background and blinking."""
    glyph, attribute = expected
    background = (attribute >> 4) & 7
    if cell.bold or cell.other:
        return False
    if glyph == " ":
        return cell.glyph == " " and (0 if cell.bg is None else cell.bg) == background
    return (cell.glyph == glyph and cell.fg == attribute & 0x0F and cell.bg == background
            and cell.blink == bool(attribute & 0x80))


def differences(grid, expected, places=None):
    """The cells that differ, as readable lines (at most a dozen); places, a
    set of (row, column), limits the comparison to those cells."""
    out = []
    for r in range(min(len(grid), len(expected))):
        for c in range(80):
            if places is not None and (r + 1, c + 1) not in places:
                continue
            if not cell_matches(grid[r][c], expected[r][c]):
                glyph, attribute = expected[r][c]
                out.append(f"row {r + 1} column {c + 1}: shows {grid[r][c].describe()}, "
                           f"wants {glyph!r} attribute {attribute:02X}h")
    return out[:12] + ([f"... {len(out) - 12} more"] if len(out) > 12 else [])


def row_text(grid, row):
    return "".join(cell.glyph for cell in grid[row - 1])


# --- tmux ---------------------------------------------------------------------

class Pane:
    """One program in a tmux server of its own, 80x25 unless told. The pane
    stays when the program ends, its screen untouched, with the exit status.
    env is set for the program alone, over the test's environment less what
    would change the program's screens (NO_COLOR, VOLQUILL_BLINK, TMUX)."""
    count = 0

    def __init__(self, command, cwd=None, env=None, name="vq-pane", width=80, height=25):
        Pane.count += 1
        self.socket = f"{name}-{os.getpid()}-{Pane.count}"
        self.width, self.height = width, height
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("NO_COLOR", "TMUX", "VOLQUILL_BLINK")}
        directory = ["-c", cwd] if cwd else []
        # A placeholder first, so that the options hold before the program runs.
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), *directory, "sleep 600",
                  env=environment)
        self.tmux("set-option", "-g", "remain-on-exit", "on")
        self.tmux("set-option", "-g", "remain-on-exit-format", "")
        self.socket_path = self.display("#{socket_path}")
        # The panes' own TERM entry has no autowrap switch; xterm's, which
        # tmux follows, has every mode the program sets.
        env = dict({"TERM": "xterm-256color"}, **(env or {}))
        settings = [a for k, v in env.items() for a in ("-e", f"{k}={v}")]
        self.tmux("respawn-pane", "-k", *directory, *settings, command)

    def tmux(self, *arguments, env=None):
        return subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *arguments],
                              check=True, capture_output=True, encoding="utf-8", env=env).stdout

    def capture(self):
        return parse_capture(self.tmux("capture-pane", "-e", "-p", "-N"), self.height, self.width)

    def display(self, form):
        return self.tmux("display-message", "-p", form).strip()

    def dead(self):
        return self.display("#{pane_dead}") == "1"

    def dead_status(self):
        return self.display("#{pane_dead_status}")

    def modes(self):
        """cursor shown, autowrap on, alternate screen on: as '1 1 0'."""
        return self.display("#{cursor_flag} #{wrap_flag} #{alternate_on}")

    def cursor(self):
        x, y = self.display("#{cursor_x},#{cursor_y}").split(",")
        return int(y) + 1, int(x) + 1

    def program_pid(self):
        """The program: the child of the pane's shell."""
        shell = int(self.display("#{pane_pid}"))
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[1]) == shell:
                    return int(entry)
        raise AssertionError("the program is not running")

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def resize(self, width, height):
        self.width, self.height = width, height
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
