#!/usr/bin/env python3
"""The Windows setup or MSI as a user and a school's IT meet them, under Wine.

    windows_installers_test.py --kind setup|msi --wine WINE64 --wineserver WINESERVER
        --old INSTALLER --old-files FOLDER --new INSTALLER --new-files FOLDER
        --old-version V --new-version V2

In a Wine prefix of its own, made here with a home folder of its own (Wine puts
Documents there), it installs the older installer silently and checks the files,
the Start-menu shortcuts (read from the .lnk files: target, arguments, working
folder) and the uninstall entry; plays the game as the shortcut starts it, on
pipes, in the quiz folder that first start makes in Documents; edits that quiz;
upgrades to the newer installer (and, for the MSI, repairs it); and uninstalls,
after which the edited quiz is as it was and nothing of the programs is left:
no file, shortcut or registry entry, and nothing else changed. FOLDER holds what
each installer is built from. What Wine cannot show is said at the end.
"""

import argparse
import fcntl
import os
import pathlib
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

SAMPLE_PLAY = b"1\na\nn\n"
EDITED_QUIZ = b"My own question?\r\nW\r\nX\r\nY\r\nZ\r\nCorrect: A\r\n"
# Staged beside what an installer puts in, not installed itself.
BUILD_ONLY = {"examora-quiz.ico", ".staged"}
SETUP_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\examora-quiz"
MACHINE_UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where an install leaves its registry entries; their subkeys are compared before
# and after.
WATCHED_KEYS = [r"HKCU\Software", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                MACHINE_UNINSTALL, r"HKLM\Software\Classes\Installer\Products",
                r"HKLM\Software\Microsoft\Windows\CurrentVersion\Installer\UserData\S-1-5-18\Products"]


class TestFailure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise TestFailure(message)


def expect_equal(actual, expected, what):
    expect(actual == expected, f"{what}:\n  expected {expected!r}\n  got      {actual!r}")


class Wine:
    """Wine in a prefix and home folder of this test's own; no display, no menus."""

    def __init__(self, wine, server, root):
        self.wine, self.server = wine, server
        self.home = root / "home"
        self.prefix = root / "prefix"
        self.home.mkdir()
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(HOME=str(self.home), WINEPREFIX=str(self.prefix), WINEDEBUG="-all",
                        # No Mono or Gecko installer, and no Linux menu entries for
                        # the Start-menu shortcuts.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        LANG="C.UTF-8")

    def run(self, args, cwd=None, stdin=b"", timeout=120):
        """Runs a Windows program; its output with CR LF as LF."""
        if os.environ.get("EXAMORA_TEST_TRACE"):
            print(f"{time.monotonic():.1f} {args}", file=sys.stderr)
        done = subprocess.run([self.wine] + args, cwd=cwd, input=stdin, env=self.env,
                              capture_output=True, timeout=timeout)
        done.stdout = done.stdout.replace(b"\r\n", b"\n")
        done.stderr = done.stderr.replace(b"\r\n", b"\n")
        return done

    def start(self):
        """Starts the Wine server, to stay up until stop(), and makes the prefix. Wine's
        helper programs, started now, keep the streams they are given open long
        after: here they get none of the test's pipes."""
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, env=self.env)
        self.prefix.mkdir()
        subprocess.run([self.server, "-p"], timeout=60, check=True, **quiet)
        subprocess.run([self.wine, "wineboot", "-i"], timeout=300, check=True, **quiet)

    def stop(self):
        subprocess.run([self.server, "-k"], env=self.env, timeout=60)
        subprocess.run([self.server, "-w"], env=self.env, timeout=60)

    def host(self, windows_path):
        """Where a C: path is in the prefix."""
        expect(re.match(r"(?i)^c:\\", windows_path), f"not on C: {windows_path}")
        return self.prefix / "dosdevices" / "c:" / windows_path[3:].replace("\\", "/")

    def reg_values(self, key):
        """The values of `key` (name to text as reg prints it), or None when it is missing."""
        done = self.run(["reg", "query", key])
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            found = re.match(r"^    (.*?)    (REG_\w+)    ?(.*)$", line)
            if found:
                values[found.group(1)] = found.group(3)
        return values

    def reg_subkeys(self, key):
        done = self.run(["reg", "query", key])
        if done.returncode != 0:
            return set()
        prefix = key.split("\\", 1)[1].lower() + "\\"
        keys = set()
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            name = line.split("\\", 1)[-1].lower()
            if name.startswith(prefix) and "\\" not in name[len(prefix):]:
                keys.add(name[len(prefix):])
        return keys


def parse_shortcut(data):
    """Target, arguments, working folder and window state of a .lnk file, read as
    the Shell Link format lays it out: the header, the item list (skipped), the
    location (the local path) and the counted strings."""
    expect(len(data) >= 0x4C and struct.unpack_from("<I", data, 0)[0] == 0x4C, "not a .lnk file")
    flags, = struct.unpack_from("<I", data, 0x14)
    show, = struct.unpack_from("<I", data, 0x3C)
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, at)

        def text(offset):
            return data[at + offset:data.index(b"\0", at + offset)].decode("cp1252")
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            target = text(base) + text(suffix)
        at += size
    strings = {}
    for bit, name in ((0x4, "description"), (0x8, "relative"), (0x10, "folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            if flags & 0x80:  # IsUnicode
                strings[name] = data[at:at + 2 * count].decode("utf-16-le")
                at += 2 * count
            else:
                strings[name] = data[at:at + count].decode("cp1252")
                at += count
    # Wine counts a string's closing NUL in its length.
    clean = {name: value.rstrip("\0") for name, value in strings.items()}
    return {"target": target, "arguments": clean.get("arguments", ""),
            "folder": clean.get("folder", "").rstrip("\\"), "show": show}


def snapshot(wine):
    """Every file and folder of the prefix's C: drive and of the home folder (where
    Documents is), but Windows' own folder and the temporary folders; and the
    subkeys of the watched registry keys."""
    skipped = re.compile(r"^drive_c/(windows|users/[^/]+/(AppData/Local/)?Temp)(/|$)",
                         re.IGNORECASE)
    files = set()
    for base in (wine.prefix / "drive_c", wine.home):
        for folder, subfolders, names in os.walk(base):
            for name in subfolders + names:
                relative = os.path.relpath(os.path.join(folder, name), base.parent)
                if not skipped.match(relative):
                    files.add(relative)
    keys = {key: wine.reg_subkeys(key) for key in WATCHED_KEYS}
    return files, keys


def play(wine, shortcut, stdin):
    """Runs the shortcut's target with its arguments in its working folder."""
    arguments = shortcut["arguments"].split()
    return wine.run([shortcut["target"]] + arguments, cwd=wine.host(shortcut["folder"]),
                    stdin=stdin)


def wait_on_terminal(wine, shortcut, windows_quiz):
    """The game started from the shortcut in a window of its own, with a quiz that
    loads nothing: the window says where the quiz is read from and stays until a key."""
    width = 200  # so that the long path is drawn on one line
    pid, terminal = pty.fork()
    if pid == 0:
        try:
            os.chdir(wine.host(shortcut["folder"]))
            os.execve(wine.wine, [wine.wine, shortcut["target"]], wine.env)
        finally:
            os._exit(127)
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 50, width, 0, 0))
    seen = b""
    deadline = time.monotonic() + 30
    try:
        while b"closethiswindow." not in re.sub(rb"\s|\x1b\[[0-9;?]*[A-Za-z]", b"", seen) and \
                time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 0.5)
            if ready:
                try:
                    seen += os.read(terminal, 65536)
                except OSError:
                    break
        # Wine draws the blanks between words as moves of the cursor, so the words are
        # compared without them.
        shown = re.sub(rb"\s|\x1b\[[0-9;?]*[A-Za-z]", b"", seen).decode("utf-8", "replace")
        expect("Thequestionsarereadfrom" + windows_quiz.replace(" ", "") +
               ".Pressanykeytoclosethiswindow." in shown, f"no key wait on the console:\n{shown}")
        time.sleep(0.5)
        expect(os.waitpid(pid, os.WNOHANG) == (0, 0), "the window closed without a key")
        os.write(terminal, b"k")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            ended, status = os.waitpid(pid, os.WNOHANG)
            if ended:
                expect(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1,
                       f"ended with wait status {status}, not 1")
                return shown
            try:
                if select.select([terminal], [], [], 0.2)[0]:
                    os.read(terminal, 65536)
            except OSError:
                time.sleep(0.2)
        raise TestFailure("a key did not close the window")
    finally:
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(terminal)


class Installer:
    """How one kind of installer installs, where it puts things, and how it goes."""

    def __init__(self, kind, wine, user):
        self.kind, self.wine = kind, wine
        if kind == "setup":
            self.folder = rf"C:\users\{user}\AppData\Local\Programs\examora-quiz"
        else:
            self.folder = r"C:\Program Files\examora-quiz"
        # Wine puts a per-machine MSI's Start-menu folder in the installing user's
        # own Start menu; Windows puts it in every user's (C:\ProgramData\...).
        self.menu = rf"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Examora Quiz"
        self.common_menu = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Examora Quiz"

    def install(self, installer):
        if self.kind == "setup":
            done = self.wine.run([installer, "/S"])
        else:
            done = self.wine.run(["msiexec", "/i", installer, "/qn"])
        expect_equal(done.returncode, 0, f"status of the silent install of {installer}")

    def files(self, staged):
        """What an install puts in the programs' folder: all that the build staged for
        it, and the setup's uninstaller."""
        expected = [p.name for p in staged.iterdir() if p.name not in BUILD_ONLY]
        return sorted(expected + (["uninstall.exe"] if self.kind == "setup" else []))

    def menu_folder(self):
        if self.wine.host(self.common_menu).exists():
            return self.common_menu
        return self.menu

    def entry(self):
        """The uninstall entry: where it is, and its values."""
        if self.kind == "setup":
            return SETUP_KEY, self.wine.reg_values(SETUP_KEY)
        entries = []
        for key in sorted(self.wine.reg_subkeys(MACHINE_UNINSTALL)):
            values = self.wine.reg_values(MACHINE_UNINSTALL + "\\" + key)
            if values and values.get("DisplayName") == "Examora Quiz":
                entries.append((MACHINE_UNINSTALL + "\\" + key, values))
        # One product: an upgrade replaces the older one.
        expect(len(entries) <= 1, f"uninstall entries: {[key for key, _ in entries]}")
        return entries[0] if entries else (None, None)

    def repair(self, installer):
        # What msiexec /fa does; Wine's msiexec /f takes no package.
        done = self.wine.run(["msiexec", "/i", installer, "REINSTALL=ALL", "REINSTALLMODE=amus",
                              "/qn"])
        expect_equal(done.returncode, 0, "status of the silent repair")

    def uninstall(self, installer):
        key, values = self.entry()
        if self.kind == "setup":
            command = values["QuietUninstallString"]
            found = re.match(r'^"([^"]+)" /S$', command)
            expect(found, f"quiet uninstall string {command!r}")
            done = self.wine.run([found.group(1), "/S"])
            # The NSIS uninstaller goes on in a copy of itself, which removes the
            # entry last.
            deadline = time.monotonic() + 60
            while self.wine.reg_values(key) is not None and time.monotonic() < deadline:
                time.sleep(0.2)
        else:
            done = self.wine.run(["msiexec", "/x", installer, "/qn"])
        expect_equal(done.returncode, 0, "status of the silent uninstall")


def check_installed(installer, files, version):
    """The files, the shortcuts and the uninstall entry of `version`, installed."""
    wine = installer.wine
    folder = wine.host(installer.folder)
    installed = installer.files(files)
    expect_equal(sorted(p.name for p in folder.iterdir()), installed,
                 f"files in {installer.folder}")
    expect({"sheet-sample.csv", "canvas-sample.zip", "examora-quiz-start.exe"} <= set(installed),
           f"what was staged: {installed}")
    for name in set(installed) - {"uninstall.exe"}:
        expect((folder / name).read_bytes() == (files / name).read_bytes(),
               f"{name} is not the one of version {version}")
    start = installer.folder + r"\examora-quiz-start.exe"
    expected = {
        "Examora Quiz.lnk": (start, ""),
        "Quiz folder.lnk": (start, "--folder"),
        "Check quiz.lnk": (start, "--check"),
        "README.lnk": (installer.folder + r"\README.txt", ""),
    }
    menu = installer.menu_folder()
    shortcuts = {}
    for path in sorted(wine.host(menu).iterdir()):
        shortcuts[path.name] = parse_shortcut(path.read_bytes())
    expect_equal(sorted(shortcuts), sorted(expected), f"shortcuts in {menu}")
    for name, (target, arguments) in expected.items():
        got = shortcuts[name]
        expect_equal((got["target"].lower(), got["arguments"], got["folder"].lower()),
                     (target.lower(), arguments, installer.folder.lower()),
                     f"{name}: target, arguments and working folder")
    key, values = installer.entry()
    expect(values is not None, "no uninstall entry")
    expect_equal(values.get("DisplayName"), "Examora Quiz", f"{key} DisplayName")
    expect_equal(values.get("DisplayVersion"), version, f"{key} DisplayVersion")
    expect_equal(values.get("Publisher"), "examora-quiz developers", f"{key} Publisher")
    expect_equal(values.get("InstallLocation", "").rstrip("\\"), installer.folder,
                 f"{key} InstallLocation")
    if installer.kind == "setup":
        expect_equal(values.get("DisplayIcon"), installer.folder + r"\examora-quiz.exe,0",
                     "DisplayIcon")
        expect_equal(values.get("QuietUninstallString"),
                     f'"{installer.folder}\\uninstall.exe" /S', "QuietUninstallString")
        expect(int(values.get("EstimatedSize", "0"), 16) > 1000, "EstimatedSize in kilobytes")
        expect(wine.reg_values(MACHINE_UNINSTALL + r"\examora-quiz") is None,
               "the per-user setup wrote an entry for the whole machine")
    else:
        expect(wine.reg_values(SETUP_KEY) is None, "the MSI wrote a per-user entry")
        expect(values.get("UninstallString", "").lower().startswith("msiexec.exe /x{"),
               f"UninstallString {values.get('UninstallString')!r}")
    return shortcuts


def check_plays(wine, shortcuts, user, quiz_folder, sample):
    """The game as the Start menu starts it: the first start fills the quiz folder
    with the sample; an edited quiz is what is played and checked; a quiz that
    loads nothing is named where it is read from."""
    quiz = quiz_folder / "quiz.txt"
    game = shortcuts["Examora Quiz.lnk"]
    done = play(wine, game, SAMPLE_PLAY)
    out = done.stdout.decode("utf-8", "replace")
    expect(done.returncode == 0 and re.search(r"You answered . out of 1 questions correctly\.", out),
           f"first game: status {done.returncode}\n{out}\n{done.stderr!r}")
    expect_equal(quiz.read_bytes(), sample, "the quiz folder's first quiz.txt")

    quiz.write_bytes(EDITED_QUIZ)
    done = play(wine, game, SAMPLE_PLAY)
    out = done.stdout.decode("utf-8", "replace")
    expect("Question 1: My own question?" in out and "Correct!" in out,
           f"the edited quiz is not what is played:\n{out}")
    done = play(wine, shortcuts["Check quiz.lnk"], b"")
    expect_equal((done.returncode, done.stdout),
                 (0, b"quiz.txt: the game will load 1 question; 0 errors, 0 warnings\n"),
                 "the checker's shortcut on the edited quiz")

    quiz.write_bytes(b"")
    done = play(wine, game, b"")
    windows_quiz = rf"C:\users\{user}\Documents\Examora Quiz\quiz.txt"
    expect_equal((done.returncode, done.stdout, done.stderr),
                 (1, f"\nThe questions are read from {windows_quiz}.\n".encode(),
                  b"Quiz file is empty or not loaded properly!\n"),
                 "the game's shortcut on a quiz that loads nothing")
    return windows_quiz


def run(args):
    root = pathlib.Path(tempfile.mkdtemp(prefix=f"examora-{args.kind}-"))
    wine = Wine(args.wine, args.wineserver, root)
    could_not = []
    try:
        wine.start()
        users = [p.name for p in (wine.prefix / "drive_c" / "users").iterdir()
                 if p.name != "Public"]
        expect(len(users) == 1, f"users in the prefix: {users}")
        user = users[0]
        # Documents as Windows finds it: Wine links it to the home folder.
        documents = wine.prefix / "drive_c" / "users" / user / "Documents"
        quiz_folder = documents / "Examora Quiz"
        installer = Installer(args.kind, wine, user)
        before_files, before_keys = snapshot(wine)

        installer.install(args.old)
        shortcuts = check_installed(installer, args.old_files, args.old_version)
        print(f"{args.kind} {args.old_version}: installed silently; files, shortcuts and "
              "uninstall entry in place")
        windows_quiz = check_plays(wine, shortcuts, user, quiz_folder,
                                   (args.old_files / "quiz.txt").read_bytes())
        if args.kind == "setup":
            quiz_folder.joinpath("quiz.txt").write_bytes(b"")
            wait_on_terminal(wine, shortcuts["Examora Quiz.lnk"], windows_quiz)
        quiz_folder.joinpath("quiz.txt").write_bytes(EDITED_QUIZ)
        print("the game's shortcut plays the quiz folder in Documents; the checker's checks it")

        installer.install(args.new)
        shortcuts = check_installed(installer, args.new_files, args.new_version)
        expect_equal(quiz_folder.joinpath("quiz.txt").read_bytes(), EDITED_QUIZ,
                     "the edited quiz after the upgrade")
        expect_equal(sorted(p.name for p in quiz_folder.iterdir()), ["quiz.txt"],
                     "the quiz folder after the upgrade")
        done = play(wine, shortcuts["Examora Quiz.lnk"], SAMPLE_PLAY)
        expect(b"Question 1: My own question?" in done.stdout, "the upgraded game's quiz")
        if args.kind == "msi":
            wine.host(installer.folder + r"\LICENSE.txt").unlink()
            installer.repair(args.new)
            check_installed(installer, args.new_files, args.new_version)
            expect_equal(quiz_folder.joinpath("quiz.txt").read_bytes(), EDITED_QUIZ,
                         "the edited quiz after a repair")
        print(f"upgraded in place to {args.new_version}; the edited quiz is kept")

        installer.uninstall(args.new)
        after_files, after_keys = snapshot(wine)
        expect_equal(quiz_folder.joinpath("quiz.txt").read_bytes(), EDITED_QUIZ,
                     "the edited quiz after the uninstall")
        quiz_relative = {"home/Examora Quiz", "home/Examora Quiz/quiz.txt"}
        expect_equal(sorted(after_files - before_files), sorted(quiz_relative),
                     "what the uninstall left beside the quiz folder")
        expect_equal(sorted(before_files - after_files), [], "what the uninstall took that was not its own")
        for key in WATCHED_KEYS:
            expect_equal(sorted(after_keys[key]), sorted(before_keys[key]),
                         f"subkeys of {key} after the uninstall")
        print("uninstalled silently: no file, shortcut or registry entry is left; the "
              "edited quiz is kept")

        could_not.append("user account control: Wine runs every program with an administrator's "
                         "rights, so neither that the setup asks for none nor that the MSI needs them "
                         "is shown")
        could_not.append("Settings' \"Installed apps\" and SmartScreen: only the registry entry is read")
        if args.kind == "msi":
            if installer.menu_folder() == installer.menu:
                could_not.append("the MSI's Start menu for every user: Wine puts a per-machine "
                                 "package's Start-menu folder in the installing user's own Start "
                                 "menu, where it was checked")
            could_not.append("the icon in \"Installed apps\": Wine's Windows Installer writes no "
                             "DisplayIcon for ARPPRODUCTICON")
            could_not.append("other users: a Wine prefix has one user, so that each user's first "
                             "start makes a quiz folder of their own is not shown")
        else:
            could_not.append("the quiz-folder shortcut opening Explorer: there is no display; "
                             "its target and argument are checked")
            could_not.append("the Temp folders: the uninstaller runs from a copy of itself "
                             "there (~nsuN.tmp\\Un.exe), which, as every NSIS uninstaller's, "
                             "Windows deletes at its next start (PendingFileRenameOperations)")
        for what in could_not:
            print(f"not checked under Wine: {what}")
        return 0
    except TestFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        wine.stop()
        subprocess.run(["rm", "-rf", str(root)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", choices=["setup", "msi"], required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--wineserver", required=True)
    for which in ("old", "new"):
        parser.add_argument(f"--{which}", required=True)
        parser.add_argument(f"--{which}-files", type=pathlib.Path, required=True)
        parser.add_argument(f"--{which}-version", required=True)
    args = parser.parse_args()
    # Wine takes the installers by their Unix path, as Z:\...
    args.old = "Z:" + os.path.abspath(args.old).replace("/", "\\")
    args.new = "Z:" + os.path.abspath(args.new).replace("/", "\\")
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
