"""The program under a dark theme, qt6ct's "darker" scheme as a dark desktop
gives Qt programs: the list on its light grey and the prize in its white box
are drawn in dark text, the rest in the theme's light text on its dark
background."""

import os
import tempfile
import unittest

from desktops import Image
from pikarin_case import PikarinCase
from x11session import grab_tool_path, wait_until

LIST = "当選番号\r\n三等 84\r\n一等 123456\r\n".encode()

QT6CT_CONF = """[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
"""


def grey(pixel):
    red, green, blue = pixel
    return (11 * red + 16 * green + 5 * blue) // 32


def grab(x, window, folder):
    path = os.path.join(folder, "grab.ppm")
    x.run(grab_tool_path(), str(window), "ppm", path)
    return Image(path)


def area_of(image, colour):
    """(left, top, right, bottom) of the pixels of one colour."""
    found = [(px, py) for py in range(image.height) for px in range(image.width)
             if image.pixel(px, py) == colour]
    return (min(p[0] for p in found), min(p[1] for p in found),
            max(p[0] for p in found), max(p[1] for p in found)) if found else None


def count(image, area, inset, condition):
    left, top, right, bottom = area
    return sum(condition(grey(image.pixel(px, py)))
               for py in range(top + inset, bottom - inset + 1)
               for px in range(left + inset, right - inset + 1))


class DarkThemeTest(PikarinCase):
    def test_text_on_the_light_backgrounds_is_dark_and_the_rest_light(self):
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-dark-"))
        os.makedirs(os.path.join(folder, "qt6ct"))
        with open(os.path.join(folder, "qt6ct", "qt6ct.conf"), "w", encoding="utf-8") as f:
            f.write(QT6CT_CONF)
        x, app, window = self.start({"pikarin.dat": LIST},
                                    env={"QT_QPA_PLATFORMTHEME": "qt6ct",
                                         "XDG_CONFIG_HOME": folder})

        image, listed = wait_until(
            lambda: (image := grab(x, window, folder)) and
            (found := area_of(image, (192, 192, 192))) and (image, found),
            "the light grey list")
        self.assertLess(grey(image.pixel(2, image.height - 3)), 64, "the theme is not dark")
        self.assertGreater(count(image, listed, 4, lambda g: g < 64), 100,
                           "the list is not written dark on its light grey")
        # The instruction under the list, on the theme's dark background.
        below = (0, listed[3] + 4, image.width - 1, listed[3] + 24)
        self.assertGreater(count(image, below, 0, lambda g: g > 192), 30,
                           "the instruction is not written light")

        dialog = self.win(x, app, "48")
        image, prize = wait_until(
            lambda: (image := grab(x, dialog, folder)) and
            (found := area_of(image, (255, 255, 255))) and (image, found),
            "the white prize box")
        self.assertGreater(count(image, prize, 2, lambda g: g < 64), 50,
                           "the prize is not written dark in its white box")
        self.close_with_enter(x, window, dialog)


if __name__ == "__main__":
    unittest.main()
