#!/usr/bin/python3
"""The web page in headless Chromium, opened from file:// and used with the
keyboard: the typical case typed key by key, the keystroke filter, Enter
navigation, the copied header and table, the printed page.

    /usr/bin/python3 page_test.py NORMVALS_HTML [SCREENSHOT_DIR]
"""

import base64
import os
import pathlib
import re
import sys
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = None
SHOTS = None

LIGHT_PINK = "rgb(255, 232, 232)"


def css_colour(value):
    """A computed colour as rgb(), whether the browser gives rgb() or opaque rgba()."""
    m = re.fullmatch(r"rgba\((\d+), (\d+), (\d+), 1\)", value)
    return f"rgb({m[1]}, {m[2]}, {m[3]})" if m else value
TYPICAL_ROW = ["S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""]
TYPICAL_HEADER = [
    "Patients age: 45 years   Gender: M",
    "Height: 175 cm;  Body mass: 80 kg ",
    "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
    "",
    "Aortic valve diameter (mm): 20",
]
CAPTIONS = ["Normative database", "M \u00b1 SD", "Z-score", "% of norm", "Commentary"]


def start_browser(language, width=1100, height=900):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                f"--lang={language}", f"--window-size={width},{height}"):
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.get(pathlib.Path(PAGE).resolve().as_uri())
    WebDriverWait(driver, 20).until(
        lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    return driver


class PageTest(unittest.TestCase):
    language = "en-US"
    sep = "."

    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser(cls.language)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.driver.refresh()
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    def el(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def active_id(self):
        return self.driver.switch_to.active_element.get_attribute("id")

    def type_keys(self, text):
        """Types into the focused element one key at a time."""
        focused = self.driver.switch_to.active_element
        for key in text:
            focused.send_keys(key)

    def grid(self):
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")
        return [[td.get_attribute("textContent") for td in r.find_elements(By.TAG_NAME, "td")]
                for r in rows]

    def type_typical_case(self):
        """45 years, M, 175 cm, 80 kg, aortic valve, measured 20, with Enter
        between the fields, checking where Enter goes."""
        self.assertEqual(self.active_id(), "AgyEdit")
        steps = [("45", "AgmEdit"), ("", "AgdEdit"), ("", "SexChb"), ("", "LsmEdit"),
                 ("175", "WkgEdit"), ("80", "SBDEdit"), ("", "SBHEdit"), ("", "NormChb"),
                 ("", "ParEdit")]
        for text, next_id in steps:
            self.type_keys(text)
            self.driver.switch_to.active_element.send_keys(Keys.ENTER)
            self.assertEqual(self.active_id(), next_id, f"Enter after typing {text!r}")
        self.type_keys("20")

    def test_typical_case_typed_key_by_key(self):
        self.assertEqual(self.grid(), [], "no pass before the first change")
        self.assertFalse(self.el("CopyBut").is_displayed())
        self.type_typical_case()
        self.assertEqual(self.el("SBDEdit").get_attribute("value"), "1.96".replace(".", self.sep))
        self.assertEqual(self.el("SBHEdit").get_attribute("value"), "1.99".replace(".", self.sep))
        self.assertEqual(self.grid(), [[t.replace(".", self.sep) if i in (1, 2, 3) else t
                                        for i, t in enumerate(TYPICAL_ROW)]])
        for td in self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid tbody td"):
            self.assertEqual(css_colour(td.value_of_css_property("background-color")), LIGHT_PINK)
        heads = self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid thead th")
        self.assertEqual([h.get_attribute("textContent") for h in heads], CAPTIONS)
        self.assertTrue(self.el("CopyBut").is_displayed())
        self.assertTrue(self.el("PrintBut").is_displayed())
        self.save_screenshot("desktop")

    def test_every_keystroke_recomputes(self):
        self.type_typical_case()
        # Deleting the last digit leaves a measured value of 2.
        self.el("ParEdit").send_keys(Keys.BACKSPACE)
        self.assertEqual(self.grid()[0][2:4], ["-12.12".replace(".", self.sep),
                                               "8.85".replace(".", self.sep)])
        # The check box: fixed preparation gives the Kitzman row, SD 0.
        self.el("FixpCmb").send_keys(Keys.SPACE)
        self.assertEqual(self.grid(), [["D.W.Kitzman et al., 1988", "22.00".replace(".", self.sep),
                                        "", "9.09".replace(".", self.sep), ""]])
        self.el("FixpCmb").send_keys(Keys.ENTER)
        self.assertEqual(self.active_id(), "AgyEdit")
        self.el("FixpCmb").send_keys(Keys.SPACE)
        self.assertEqual(self.grid()[0][0], "S.B.Capps et al., 2000")
        # Clearing the height empties both read-outs and still evaluates.
        self.el("LsmEdit").send_keys(Keys.BACKSPACE * 3)
        self.assertEqual(self.el("SBDEdit").get_attribute("value"), "")
        self.assertEqual(self.el("SBHEdit").get_attribute("value"), "")
        self.assertEqual(self.grid(), [])
        self.assertFalse(self.el("CopyBut").is_displayed())

    def test_keystroke_filter(self):
        other = "," if self.sep == "." else "."
        cases = [
            # field, keys typed one by one, resulting text
            ("ParEdit", "2a0", "20"),
            ("ParEdit", "2" + other + "5", "2" + self.sep + "5"),
            ("ParEdit", "2" + self.sep + "5", "2" + self.sep + "5"),
            ("ParEdit", "1" + other + "2" + self.sep + "3" + other, "1" + self.sep + "23"),
            ("LsmEdit", "-1 7e5+x", "175"),
            ("WkgEdit", ",5", self.sep + "5"),
            ("AgyEdit", "4.5", "45"),
            ("AgmEdit", "1,23", "12"),
            ("AgdEdit", "x9 9", "99"),
        ]
        for field, keys, expected in cases:
            with self.subTest(field=field, keys=keys):
                edit = self.el(field)
                self.driver.execute_script("arguments[0].value = ''", edit)
                edit.click()
                self.type_keys(keys)
                self.assertEqual(edit.get_attribute("value"), expected)
        # The read-outs take no typing.
        readout = self.el("SBDEdit")
        shown = readout.get_attribute("value")
        self.assertNotEqual(shown, "")
        readout.click()
        self.assertEqual(self.active_id(), "SBDEdit")
        self.type_keys("12" + self.sep)
        self.assertEqual(readout.get_attribute("value"), shown)

    def test_selected_separator_still_blocks_a_second_one(self):
        edit = self.el("LsmEdit")
        edit.click()
        self.type_keys("1" + self.sep)
        edit.send_keys(Keys.SHIFT + Keys.ARROW_LEFT)
        self.type_keys(",")
        self.assertEqual(edit.get_attribute("value"), "1" + self.sep)

    def test_copy_puts_header_and_table_as_html_and_text(self):
        self.type_typical_case()
        self.driver.execute_script("""
            window.copied = null;
            window.addEventListener('copy', (e) => {
              window.copied = {html: e.clipboardData.getData('text/html'),
                               text: e.clipboardData.getData('text/plain')};
            });""")
        self.el("CopyBut").click()
        copied = self.driver.execute_script("return window.copied")
        self.assertIsNotNone(copied, "Copy raised no copy event")
        row = [t.replace(".", self.sep) if i in (1, 2, 3) else t for i, t in enumerate(TYPICAL_ROW)]
        header = [h.replace("1.9", "1" + self.sep + "9") for h in TYPICAL_HEADER]
        expected_text = "\r\n".join(header) + "\r\n\r\n" + "\t".join(CAPTIONS) + "\r\n" + \
            "\t".join(row) + "\r\n"
        self.assertEqual(copied["text"], expected_text)
        # The HTML: the header lines, then a table whose cells read back as the grid.
        html = copied["html"]
        cells = self.driver.execute_script("""
            const doc = new DOMParser().parseFromString(arguments[0], 'text/html');
            const p = doc.querySelector('p');
            const lines = p ? p.innerHTML.split('<br>').map((l) => {
              const t = document.createElement('textarea'); t.innerHTML = l; return t.value; }) : [];
            return {lines: lines,
                    head: [...doc.querySelectorAll('thead th')].map((c) => c.textContent),
                    rows: [...doc.querySelectorAll('tbody tr')].map((r) =>
                      [...r.cells].map((c) => c.textContent)),
                    backs: [...doc.querySelectorAll('tbody td')].map((c) => c.style.backgroundColor)};
            """, html)
        self.assertEqual(cells["lines"], header)
        self.assertEqual(cells["head"], CAPTIONS)
        self.assertEqual(cells["rows"], [row])
        self.assertEqual(set(cells["backs"]), {LIGHT_PINK})
        # What reached the clipboard pastes back as the plain text.
        self.driver.execute_script(
            "const t = document.createElement('textarea'); t.id = 'PasteTarget';"
            "document.body.appendChild(t);")
        target = self.el("PasteTarget")
        target.click()
        target.send_keys(Keys.CONTROL, "v")
        self.assertEqual(target.get_attribute("value").replace("\r\n", "\n"),
                         expected_text.replace("\r\n", "\n"))

    def test_print_is_one_page_with_header_and_coloured_table(self):
        self.type_typical_case()
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            for hidden in ("Inputs", "CopyBut", "PrintBut", "AgyEdit", "NormChb"):
                self.assertFalse(self.el(hidden).is_displayed(), hidden)
            header = self.el("PrintHeader")
            self.assertEqual(header.value_of_css_property("display"), "block")
            self.assertEqual(header.get_attribute("textContent").split("\n"),
                             [h.replace("1.9", "1" + self.sep + "9") for h in TYPICAL_HEADER])
            td = self.driver.find_element(By.CSS_SELECTOR, "#NormGrid tbody td")
            self.assertEqual(css_colour(td.value_of_css_property("background-color")), LIGHT_PINK)
            self.assertEqual(td.value_of_css_property("print-color-adjust"), "exact")
            self.save_screenshot("print")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        pdf = base64.b64decode(self.driver.print_page())
        pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
        self.assertEqual(pages, 1)

    def save_screenshot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.driver.save_screenshot(os.path.join(SHOTS, f"{name}-{self.language}.png"))


class GermanPageTest(PageTest):
    """A browser whose language writes a decimal comma."""
    language = "de-DE"
    sep = ","


class PhonePageTest(unittest.TestCase):
    """A phone-sized window: the fields and the result reflow, nothing is cut."""

    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser("en-US")
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        cls.driver.refresh()
        WebDriverWait(cls.driver, 20).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def test_typical_case_fits_the_width(self):
        d = self.driver
        d.find_element(By.ID, "AgyEdit").send_keys("45")
        d.find_element(By.ID, "LsmEdit").send_keys("175")
        d.find_element(By.ID, "WkgEdit").send_keys("80")
        d.find_element(By.ID, "ParEdit").send_keys("20")
        width = d.execute_script("return document.documentElement.clientWidth")
        self.assertEqual(width, 390)
        scroll = d.execute_script("return document.documentElement.scrollWidth")
        self.assertLessEqual(scroll, width, "the page scrolls sideways")
        for element_id in ("AgyEdit", "AgdEdit", "WkgEdit", "SBHEdit", "NormChb", "ParEdit",
                           "FixpCmb", "NormGrid"):
            rect = d.execute_script("return arguments[0].getBoundingClientRect().right",
                                    d.find_element(By.ID, element_id))
            self.assertLessEqual(rect, width, element_id)
        cells = d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody td")
        self.assertEqual([c.get_attribute("textContent") for c in cells], TYPICAL_ROW)
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            d.save_screenshot(os.path.join(SHOTS, "phone-en-US.png"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PAGE = sys.argv[1]
    SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
    unittest.main(argv=[sys.argv[0], "-v"])
