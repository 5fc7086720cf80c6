#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The shell completions in completions/, in the shells themselves: bash's
function called as bash calls it, fish's `complete -C`, zsh's file parsed.
The first argument completes to the options (every one the program's table
holds), the letters the environment maps and the paths there are; the words
after a drive complete to nothing.

Usage: completion_test.py [PATH-TO-VOLQUILL] (not used)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMPLETIONS = os.path.join(SOURCE, "completions")
OPTION_TABLE = os.path.join(SOURCE, "src", "tale", "option_words.h")
# A drive mapped, C: unmapped, and a folder with an image and a folder in it.
ENVIRONMENT = {"VOLQUILL_DRIVE_A": "floppy.img", "VOLQUILL_DRIVE_C": "",
               "VOLQUILL_DRIVE_Q": "disks", "VOLQUILL_DRIVE_E": ""}

BASH_CASES = (
    # the words typed, the environment's part, what is offered
    (["--he"], {}, {"--help"}),
    (["-V"], {}, {"-V"}),
    (["a"], ENVIRONMENT, {"A:"}),
    (["q:"], ENVIRONMENT, {"Q:"}),
    (["c"], {}, {"C:"}),
    (["c"], ENVIRONMENT, set()),
    ([""], ENVIRONMENT, {"A:", "Q:", "floppy.img", "disks"}),
    (["fl"], {}, {"floppy.img"}),
    (["disks/"], {}, {"disks/inner"}),
    (["--", "a"], ENVIRONMENT, {"A:"}),
    (["--", "--"], {}, set()),
    (["A:", ""], ENVIRONMENT, set()),
    (["A:", "--he"], {}, set()),
)

FISH_CASES = (
    ("volquill --he", {}, {"--help"}),
    ("volquill ", ENVIRONMENT, {"A:", "Q:", "floppy.img", "disks/"}),
    ("volquill fl", {}, {"floppy.img"}),
    ("volquill A: ", ENVIRONMENT, set()),
)


def option_words():
    with open(OPTION_TABLE) as f:
        return set(re.findall(r'\{"([^"]+)", OptionRequest::', f.read()))


class CompletionTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vq-completion-")
        open(os.path.join(self.folder, "floppy.img"), "wb").close()
        os.makedirs(os.path.join(self.folder, "disks", "inner"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self, extra):
        environment = {k: v for k, v in os.environ.items() if not k.startswith("VOLQUILL_")}
        environment.update(extra)
        return environment

    def bash(self, words, extra):
        script = ('source "$1"; shift; COMP_WORDS=(volquill "$@"); COMP_CWORD=$#; _volquill; '
                  'printf "%s\\n" "${COMPREPLY[@]}"')
        result = subprocess.run(
            ["bash", "-c", script, "bash", os.path.join(COMPLETIONS, "volquill.bash"), *words],
            cwd=self.folder, env=self.environment(extra), capture_output=True, text=True,
            timeout=30)
        self.assertEqual(result.stderr, "")
        return set(filter(None, result.stdout.split("\n")))

    def test_bash_completes_the_first_argument(self):
        for words, extra, offered in BASH_CASES:
            with self.subTest(words=words, environment=extra):
                self.assertEqual(self.bash(words, extra), offered)

    def test_bash_offers_the_options_of_the_program(self):
        words = option_words()
        self.assertEqual(self.bash(["-"], {}), {word for word in words if word.startswith("-")})
        self.assertLessEqual({word for word in words if word.startswith("/")}, self.bash(["/"], {}))

    def test_fish_completes_the_first_argument(self):
        for line, extra, offered in FISH_CASES:
            with self.subTest(line=line, environment=extra):
                result = subprocess.run(
                    ["fish", "--no-config", "-c", f'source $argv[1]; complete -C "{line}"',
                     os.path.join(COMPLETIONS, "volquill.fish")],
                    cwd=self.folder, env=self.environment(extra), capture_output=True,
                    text=True, timeout=30)
                self.assertEqual(result.stderr, "")
                got = {entry.split("\t")[0] for entry in result.stdout.splitlines()}
                self.assertEqual(got, offered)

    def test_zsh_reads_its_completion(self):
        result = subprocess.run(["zsh", "-n", os.path.join(COMPLETIONS, "_volquill")],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, ""))


if __name__ == "__main__":
    for tool in ("bash", "fish", "zsh"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
