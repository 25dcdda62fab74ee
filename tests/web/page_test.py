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
# The typical row's basis as present/ writes it: the Haycock area with three
# decimals, the interval, the percentile and the limits.
# "#" stands for the decimal separator.
TYPICAL_BASIS_PARTS = ["Haycock body surface area 1#987 m\u00b2", "over 1#9 to 2 m\u00b2",
                       "Percentile 6#31.", "19#20 to 26#00 mm"]
EMPTY_AT_START = "Height (cm) is empty."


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
        # Alignment and wrapping from the column table: "M ± SD" and "Z-score"
        # centred, the label and the commentary wrapping, the numbers not.
        self.assertEqual([h.value_of_css_property("text-align") for h in heads],
                         ["left", "center", "center", "left", "left"])
        cells = self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid tbody td")
        self.assertEqual([c.value_of_css_property("white-space") for c in cells],
                         ["normal", "nowrap", "nowrap", "nowrap", "normal"])
        self.assertFalse(self.el("EmptyLine").is_displayed())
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
        basis = self.basis_of_row(0)
        expected_text = "\r\n".join(header) + "\r\n\r\n" + "\t".join(CAPTIONS) + "\r\n" + \
            "\t".join(row) + "\r\n\r\n" + TYPICAL_ROW[0] + ": " + basis + "\r\n"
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
                    backs: [...doc.querySelectorAll('tbody td')].map((c) => c.style.backgroundColor),
                    notes: [...doc.querySelectorAll('table ~ p')].map((p) => p.textContent)};
            """, html)
        self.assertEqual(cells["lines"], header)
        self.assertEqual(cells["head"], CAPTIONS)
        self.assertEqual(cells["rows"], [row])
        self.assertEqual(set(cells["backs"]), {LIGHT_PINK})
        self.assertEqual(cells["notes"], [TYPICAL_ROW[0] + ": " + basis])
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
            self.assertFalse(self.el("RowDetails").is_displayed())
            self.assertEqual(self.el("PrintNotes").get_attribute("textContent"),
                             TYPICAL_ROW[0] + ": " + self.basis_of_row(0))
            self.save_screenshot("print")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        pdf = base64.b64decode(self.driver.print_page())
        pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
        self.assertEqual(pages, 1)

    def basis_of_row(self, index):
        return self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")[index] \
            .get_attribute("title")

    def test_row_basis_as_tooltip_and_details(self):
        self.type_typical_case()
        basis = self.basis_of_row(0)
        for part in TYPICAL_BASIS_PARTS:
            self.assertIn(part.replace("#", self.sep), basis)
        self.assertTrue(basis.startswith("Norm from a table by Haycock body surface area (male)"))
        # The details: shown closed under the grid, opened by Enter on the grid.
        details = self.el("RowDetails")
        self.assertTrue(details.is_displayed())
        self.assertIsNone(details.get_attribute("open"))
        self.assertEqual(self.el("RowDetailsTitle").text, "Row details: " + TYPICAL_ROW[0])
        self.el("NormGrid").send_keys(Keys.ENTER)
        self.assertIsNotNone(details.get_attribute("open"))
        self.assertEqual(self.el("RowBasis").text, basis)
        chart = self.driver.execute_script("""
            const svg = document.querySelector('#RowChart svg');
            if (!svg) return null;
            const r = svg.getBoundingClientRect();
            return {title: svg.querySelector('title').textContent, width: r.width, height: r.height,
                    paths: svg.querySelectorAll('path, polyline, polygon').length,
                    texts: [...svg.querySelectorAll('text')].map((t) => t.textContent)};""")
        self.assertIsNotNone(chart, "no chart in the details")
        self.assertEqual(chart["title"], TYPICAL_ROW[0])
        self.assertGreater(chart["width"], 300)
        self.assertGreater(chart["height"], 180)
        self.assertGreater(chart["paths"], 0)
        self.assertIn("Aortic valve diameter (mm)", chart["texts"])
        self.assertTrue(self.el("SaveChart").get_attribute("href").startswith("blob:"))
        self.save_screenshot("details")
        # The details follow the grid: another measured value, another percentile.
        self.el("ParEdit").send_keys(Keys.BACKSPACE)
        self.assertNotEqual(self.el("RowBasis").text, basis)
        self.assertEqual(self.el("RowBasis").text, self.basis_of_row(0))
        self.assertIn("Percentile below 0" + self.sep + "01.", self.basis_of_row(0))
        # The summary is the keyboard's toggle.
        summary = self.el("RowDetailsTitle")
        summary.send_keys(Keys.ENTER)
        self.assertIsNone(details.get_attribute("open"))
        # No rows, no details.
        self.el("LsmEdit").send_keys(Keys.BACKSPACE * 3)
        self.assertFalse(details.is_displayed())

    def test_clicking_a_row_selects_it_and_opens_its_details(self):
        # A fixed heart of a man of 55: three left ventricular wall rows.
        self.driver.execute_script("""
            const set = (id, v) => { const e = document.getElementById(id); e.value = v;
              e.dispatchEvent(new Event(e.tagName === 'SELECT' || e.type === 'checkbox'
                                        ? 'change' : 'input', {bubbles: true})); };
            set('AgyEdit', '55'); set('LsmEdit', '175'); set('WkgEdit', '80');
            document.getElementById('FixpCmb').checked = true; set('FixpCmb', null);
            const list = document.getElementById('NormChb');
            list.selectedIndex = [...list.options].findIndex((o) => /left ventricular/i.test(o.text));
            set('NormChb', list.value); set('ParEdit', '12');""")
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")
        self.assertEqual(len(rows), 3)
        titles = [r.get_attribute("title") for r in rows]
        self.assertEqual(len(set(titles)), 3, "each row its own basis")
        rows[2].click()
        self.assertIn("current", rows[2].get_attribute("class"))
        self.assertIsNotNone(self.el("RowDetails").get_attribute("open"))
        self.assertEqual(self.el("RowDetailsTitle").text, "Row details: " + self.grid()[2][0])
        self.assertEqual(self.el("RowBasis").text, titles[2])
        self.assertEqual(self.driver.execute_script(
            "return document.querySelector('#RowChart svg title').textContent"), self.grid()[2][0])
        # Arrow keys move the details along.
        self.el("NormGrid").send_keys(Keys.ARROW_UP)
        self.assertEqual(self.el("RowBasis").text, titles[1])

    def test_empty_grid_says_why(self):
        line = self.el("EmptyLine")
        self.assertTrue(line.is_displayed(), "the line shows before the first change")
        self.assertEqual(line.text, EMPTY_AT_START)
        self.assertEqual(css_colour(line.value_of_css_property("color")), "rgb(96, 96, 96)")
        cases = [
            # fields set (pasting passes the keystroke filter), parameter, fixed, line
            ({"AgyEdit": "45", "LsmEdit": "abc", "WkgEdit": "80"}, 0, False,
             'Height (cm) holds no number: "abc".'),
            ({"AgyEdit": "4x", "LsmEdit": "abc"}, 0, False, 'Age (years) holds no number: "4x".'),
            ({"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80" + ("." if self.sep == "," else ",") + "5"},
             0, False, 'Body mass (kg) holds no number: "80' + ("." if self.sep == "," else ",") + '5".'),
            ({"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"}, 7, True,
             "No normative dataset covers this parameter in a fixed preparation."),
            ({"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"}, 0, False, None),
        ]
        for fields, parameter, fixed, expected in cases:
            with self.subTest(fields=fields, parameter=parameter, fixed=fixed):
                self.driver.execute_script("""
                    for (const id of ['AgyEdit', 'AgmEdit', 'AgdEdit', 'LsmEdit', 'WkgEdit'])
                      document.getElementById(id).value = arguments[0][id] || '';
                    document.getElementById('NormChb').selectedIndex = arguments[1];
                    document.getElementById('FixpCmb').checked = arguments[2];
                    document.getElementById('AgyEdit').dispatchEvent(new Event('input', {bubbles: true}));
                    """, fields, parameter, fixed)
                if expected is None:
                    self.assertFalse(line.is_displayed())
                    self.assertEqual(len(self.grid()), 1)
                else:
                    self.assertEqual(self.grid(), [])
                    self.assertTrue(line.is_displayed())
                    self.assertEqual(line.text, expected)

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
        # The details and their chart shrink to the width.
        d.find_element(By.CSS_SELECTOR, "#NormGrid tbody tr").click()
        self.assertIsNotNone(d.find_element(By.ID, "RowDetails").get_attribute("open"))
        chart = d.execute_script(
            "return document.querySelector('#RowChart svg').getBoundingClientRect().toJSON()")
        self.assertGreater(chart["width"], 300)
        self.assertLessEqual(chart["right"], width)
        self.assertLessEqual(d.execute_script("return document.documentElement.scrollWidth"), width)
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            d.save_screenshot(os.path.join(SHOTS, "phone-en-US.png"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PAGE = sys.argv[1]
    SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
    unittest.main(argv=[sys.argv[0], "-v"])
