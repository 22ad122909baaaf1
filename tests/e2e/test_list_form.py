"""The list form, `pikarin --edit-list` and the desktop entry's 当選番号を入力する,
on the real program: typed by keyboard alone (xdotool) and read as a screen
reader reads it (AT-SPI, as in test_accessibility). A list typed and saved wins
in the window; a list with mistakes is flagged, mended and saved; a save that
cannot be written says so and changes nothing; and a save killed at each of its
steps leaves the old list whole.

Runs under Debian's own Python 3 (python3-pyatspi) inside dbus-run-session."""

import os
import shutil
import subprocess
import tempfile
import unittest

import test_accessibility as atspi
from pikarin_case import PikarinCase, program
from test_check import action_command, descendants, desktop_entry_file
from x11session import STEP_TIMEOUT, XServer, program_path, stop_process, wait_until

FORM = "当選番号の入力"
EXAMPLE = "令和8年 年賀はがき当選番号\r\n一等 455756\r\n二等 5037\r\n三等 73\r\n".encode("cp932")


def setUpModule():
    atspi.setUpModule()


def tearDownModule():
    atspi.tearDownModule()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


class ListFormCase(PikarinCase):
    """A home folder with no list of its own, and an installed example with
    its sounds in the data folders, as on a fresh machine."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="pikarin-form-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.home = os.path.join(self.root, "home")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.example = os.path.join(self.root, "dirs", "pikarin")
        os.makedirs(self.home)
        write(os.path.join(self.example, "pikarin.dat"), EXAMPLE)
        write(os.path.join(self.example, "ichitou.wav"), b"example ichitou")
        self.env = {"HOME": self.home, "XDG_DATA_HOME": self.data_home,
                    "XDG_DATA_DIRS": os.path.dirname(self.example),
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "SDL_AUDIODRIVER": "dummy"}
        self.x = self.enterContext(XServer())

    def start_form(self, command=None, cwd=None):
        """Starts the form; gives the process and the form as AT-SPI shows it."""
        command = command or [program_path(), "--edit-list"]
        process = subprocess.Popen(command, cwd=cwd or self.home, env=self.x.env(self.env),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(stop_process, process)
        form = wait_until(lambda: self.window_named(FORM), "the form on the bus")
        self.x.focus(self.x.wait_window(FORM))
        return process, form

    def window_named(self, name, role="dialog"):
        desktop = atspi.pyatspi.Registry.getDesktop(0)
        for application in atspi.children(desktop):
            try:
                for window in atspi.children(application):
                    if window.getRoleName() == role and window.name == name:
                        return window
            except Exception:  # an application that has just left the bus
                continue
        return None

    def field(self, form, name, role="text"):
        found = [c for c in descendants(form) if c.getRoleName() == role and c.name == name]
        self.assertEqual(len(found), 1, f"{role} {name}")
        return found[0]

    def message_box(self, saying):
        """The message box whose text holds saying; gives its whole text and its buttons."""
        def shown():
            desktop = atspi.pyatspi.Registry.getDesktop(0)
            for application in atspi.children(desktop):
                for window in atspi.children(application):
                    if window.name != FORM:
                        continue
                    inside = list(descendants(window))
                    labels = [c.name for c in inside if c.getRoleName() == "label"]
                    text = next((label for label in labels if saying in label), None)
                    if text is not None:
                        return text, {c.name: c for c in inside
                                      if c.getRoleName() == "push button"}
            return None
        return wait_until(shown, f"a box saying {saying}")

    def next_year(self):
        """In the title, which has the focus, 令和8年 becomes 令和9年."""
        self.x.key("Home", "Right", "Right", "shift+Right")
        self.x.type_text("9")

    def press(self, button):
        action = button.queryAction()
        action.doAction(next(i for i in range(action.nActions) if action.getName(i) == "Press"))

    def saved(self, form):
        """Waits for the form to say it saved; gives what it says."""
        return wait_until(
            lambda: next((c.name for c in descendants(form) if c.getRoleName() == "label"
                          and c.name.startswith("保存しました")), None), "the form to save")


class ListFormTest(ListFormCase):
    def test_a_years_list_typed_in_the_form_wins_in_the_window(self):
        # From the desktop entry's action, as a launcher runs it.
        command = action_command(desktop_entry_file(), "edit-list")
        self.assertEqual(command, ["pikarin", "--edit-list"])
        process, form = self.start_form([program_path(), *command[1:]])
        self.assertIn(f"読み込んだ一覧: {self.example}/pikarin.dat",
                      "\n".join(c.name for c in descendants(form) if c.getRoleName() == "label"))
        title = self.field(form, "題名")
        self.assertEqual(text_of(title), "令和8年 年賀はがき当選番号")
        self.assertTrue(title.getState().contains(atspi.pyatspi.STATE_FOCUSED))

        # Keys only: the year in the title, then each row. (Characters outside
        # the keymap, typed by xdotool, can lose one to the keymap's change.)
        self.next_year()
        self.x.key("Tab", "ctrl+a")  # 一等 stays
        self.x.key("Tab", "ctrl+a", "BackSpace")
        self.x.type_text("123456")
        digits = self.field(form, "1 件目の当選番号")
        wait_until(lambda: text_of(digits) == "123456", "the digits made one-byte")
        self.assertEqual(digits.description, "6 桁。当たり: 下 6 桁が 123456 のはがきは「一等」")
        self.x.key("Tab", "Tab", "ctrl+a", "BackSpace")
        self.x.type_text("9876")
        self.x.key("Tab", "ctrl+a", "BackSpace", "Down", "Down", "Down")  # 三等
        self.x.key("Tab", "ctrl+a", "BackSpace")
        self.x.type_text("55")
        wait_until(lambda: self.field(form, "3 件目の当選番号").description ==
                   "2 桁。当たり: 下 2 桁が 55 のはがきは「三等」", "row 3 to win")
        self.x.key("alt+s")
        said = self.saved(form)

        # The example is never written: the list is the user's own, with the sounds.
        mine = os.path.join(self.data_home, "pikarin", "pikarin.dat")
        self.assertIn(mine, said)
        self.assertEqual(read(mine),
                         "令和9年 年賀はがき当選番号\n一等 123456\n二等 9876\n三等 55\n".encode())
        self.assertEqual(read(os.path.join(self.example, "pikarin.dat")), EXAMPLE)
        self.assertEqual(read(os.path.join(self.data_home, "pikarin", "ichitou.wav")),
                         b"example ichitou")
        self.x.key("Escape")
        self.assertEqual(process.wait(timeout=STEP_TIMEOUT), 0)

        # The next start finds it, and a winning card wins.
        app = self.enterContext(program(self.x, {}, self.env))
        window = self.main_window(self.x, app)
        application = wait_until(lambda: atspi.ScreenReaderTest.application_of(self, app.pid),
                                 "the program on the bus")
        self.win(self.x, app, "654321")
        alert = wait_until(lambda: next(
            (c for c in atspi.children(application) if c.getRoleName() == "alert"), None),
            "the win dialog")
        self.assertEqual(alert.description, "一等")
        self.close_with_enter(self.x, window, self.x.wait_window("", pid=app.pid))

    def test_a_list_with_mistakes_is_flagged_mended_and_saved(self):
        mistakes = "令和9年\r\n一等 455756\r\n三等　84\r\n二等 50-37\r\n".encode()
        write(os.path.join(self.home, "pikarin.dat"), mistakes)
        process, form = self.start_form()
        kept = self.field(form, "2 件目の記録（そのままの文字）")
        self.assertEqual(text_of(kept), "「三等　84」")
        self.assertIn("そのまま保存する記録です", kept.description)
        self.assertIn("数字の前の空白が全角", kept.description)
        self.assertIn("「-」は数字ではありません",
                      self.field(form, "3 件目の記録（そのままの文字）").description)

        for row in (2, 3):
            self.press(self.field(form, f"{row} 件目の記録を賞の名前と数字に書き直す",
                                  "push button"))
        wait_until(lambda: self.field(form, "3 件目の当選番号").description ==
                   "4 桁。当たり: 下 4 桁が 5037 のはがきは「二等」", "row 3 mended")
        self.assertEqual(self.field(form, "2 件目の当選番号").description,
                         "2 桁。当たり: 下 2 桁が 84 のはがきは「三等」")
        self.x.key("alt+s")
        self.saved(form)
        self.assertEqual(read(os.path.join(self.home, "pikarin.dat")),
                         "令和9年\n一等 455756\n三等 84\n二等 5037\n".encode())
        self.assertEqual(read(os.path.join(self.home, "pikarin.dat.bak")), mistakes)
        self.x.key("Escape")
        self.assertEqual(process.wait(timeout=STEP_TIMEOUT), 0)


def unshare_works():
    return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                          capture_output=True, timeout=STEP_TIMEOUT).returncode == 0


class FailedSaveTest(ListFormCase):
    """A save that cannot be written says why in Japanese and leaves the folder
    exactly as it was. Root writes whatever the permissions say, so as root the
    folder is a mount of the program's own: read-only, or a full file system."""

    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.root, "list")
        write(os.path.join(self.folder, "pikarin.dat"), EXAMPLE)
        self.before = {name: read(os.path.join(self.folder, name))
                       for name in os.listdir(self.folder)}

    def in_own_mount(self, script, *args):
        if not unshare_works():
            self.skipTest("no user namespace for a mount of the test's own")
        return ["unshare", "--user", "--map-root-user", "--mount", "sh", "-ec", script,
                "sh", *args]

    def save_fails(self, command, why):
        """Changes the title, saves, reads the error and closes the form unsaved."""
        process, form = self.start_form(command)
        self.next_year()
        self.x.key("alt+s")
        text, buttons = self.message_box("保存できませんでした")
        self.assertTrue(text.startswith(
            f"当選番号一覧を保存できませんでした。\nファイル: {self.folder}/pikarin.dat\n"), text)
        self.assertIn(why, text)
        self.said = text
        self.assertIn("元の一覧は、そのまま残っています。", text)
        self.press(buttons["OK"])
        self.press(self.field(form, "閉じる", "push button"))
        _, buttons = self.message_box("保存していない変更があります")
        self.press(buttons["保存せずに閉じる"])
        self.assertEqual(process.wait(timeout=STEP_TIMEOUT), 0)

    def test_a_read_only_folder(self):
        command = [program_path(), "--edit-list", self.folder]
        if os.geteuid() == 0:
            command = self.in_own_mount('mount --bind -o ro "$1" "$1"; shift; exec "$@"',
                                        self.folder, *command)
        else:
            os.chmod(self.folder, 0o555)
            self.addCleanup(os.chmod, self.folder, 0o755)
        self.save_fails(command, f"フォルダー「{self.folder}」に書き込めません")
        after = {name: read(os.path.join(self.folder, name)) for name in os.listdir(self.folder)}
        self.assertEqual(after, self.before)

    def test_a_full_disk(self):
        if os.geteuid() != 0:
            self.skipTest("a file system of the test's own needs root in a user namespace")
        # The list copied onto a small file system filled to the last byte; what
        # it holds afterwards is copied out once the program has ended.
        copied = os.path.join(self.root, "after")
        script = ('folder=$1; copied=$2; shift 2; mkdir "$copied"; '
                  'cp "$folder/pikarin.dat" "$copied/pikarin.dat"; '
                  'mount -t tmpfs -o size=64k tmpfs "$folder"; '
                  'cp "$copied/pikarin.dat" "$folder/"; rm "$copied/pikarin.dat"; '
                  'cat /dev/zero > "$folder/filler" 2>/dev/null || true; '
                  '"$@"; rm "$folder/filler"; cp "$folder"/* "$copied/"')
        self.save_fails(self.in_own_mount(script, self.folder, copied, program_path(),
                                          "--edit-list", self.folder),
                        "前の一覧の控え")
        self.assertIn("デバイスに空き容量がありません", self.said)
        wait_until(lambda: os.path.exists(os.path.join(copied, "pikarin.dat")), "the copy")
        after = {name: read(os.path.join(copied, name)) for name in os.listdir(copied)}
        self.assertEqual(after, self.before)


class KilledSaveTest(ListFormCase):
    """SIGKILL at a step of a save, delivered by strace as the program enters
    the system call of that step on that file (-P), so the point is the same on
    every run: the list is whole, the old one or the new one, and it loads."""

    NEW = "令和9年 年賀はがき当選番号\n一等 455756\n二等 5037\n三等 73\n".encode()

    def killed_at(self, call, path, args):
        """Starts the form under strace, changes the title, saves, and waits
        for the kill; gives the files of the folders the form wrote."""
        process, form = self.start_form([
            "strace", "-qq", "-o", "/dev/null", "-P", path, "-e", f"trace={call}",
            "-e", f"inject={call}:signal=KILL:when=1", program_path(), "--edit-list", *args])
        self.next_year()
        self.x.key("alt+s")
        self.assertIn(process.wait(timeout=STEP_TIMEOUT), (-9, 137))

    def files(self, folder):
        return {name: read(os.path.join(folder, name)) for name in os.listdir(folder)}

    def loads(self, folder):
        check = subprocess.run([program_path(), "--check", folder], env=self.x.env(self.env),
                               capture_output=True, timeout=STEP_TIMEOUT)
        self.assertEqual(check.returncode, 0, check.stdout.decode() + check.stderr.decode())

    def test_killed_as_the_backup_is_linked_the_old_list_stays(self):
        folder = os.path.join(self.root, "list")
        write(os.path.join(folder, "pikarin.dat"), EXAMPLE)
        self.killed_at("linkat", os.path.join(folder, "pikarin.dat.bak"), [folder])
        self.assertEqual(self.files(folder), {"pikarin.dat": EXAMPLE})
        self.loads(folder)

    def test_killed_as_the_new_list_is_put_in_place_the_old_list_stays(self):
        folder = os.path.join(self.root, "list")
        write(os.path.join(folder, "pikarin.dat"), EXAMPLE)
        # The new list is written and synced; its first link is onto the old name.
        self.killed_at("linkat", os.path.join(folder, "pikarin.dat"), [folder])
        self.assertEqual(self.files(folder), {"pikarin.dat": EXAMPLE, "pikarin.dat.bak": EXAMPLE})
        self.loads(folder)

    def test_killed_once_the_new_list_is_in_place_it_is_whole(self):
        # From the installed example: saved as the user's own list, then the
        # example's sounds are copied beside it, the first read of one killed.
        mine = os.path.join(self.data_home, "pikarin")
        self.killed_at("openat", os.path.join(self.example, "ichitou.wav"), [])
        self.assertEqual(self.files(mine), {"pikarin.dat": self.NEW})
        self.assertEqual(read(os.path.join(self.example, "pikarin.dat")), EXAMPLE)
        self.loads(mine)


if __name__ == "__main__":
    unittest.main()
