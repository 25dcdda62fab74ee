#!/usr/bin/python3
"""The web page in headless Chromium, opened from file:// and used with the
keyboard: the typical case typed key by key, the keystroke filter, Enter
navigation, the copied header and table, the printed page, the Word documents
and the batch's output against the native command line's ($NORMVALS, or
build/cli/normvals in the source tree).

    /usr/bin/python3 page_test.py NORMVALS_HTML [SCREENSHOT_DIR]
"""

import base64
import datetime
import io
import json
import os
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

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
    "Height: 175 cm;  Body mass: 80 kg",
    "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
    "Preparation: fresh (not fixed)",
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


def start_browser(language, width=1100, height=900, extra=(), page=None, wait=True,
                  downloads=None):
    """Chromium on the page; downloads (a folder) receives what the page saves."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                f"--lang={language}", f"--window-size={width},{height}") + tuple(extra):
        options.add_argument(arg)
    prefs = {"intl.accept_languages": language}
    if downloads:
        prefs.update({"download.default_directory": str(downloads),
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": str(downloads)})
    driver.get(pathlib.Path(page or PAGE).resolve().as_uri())
    if wait:
        WebDriverWait(driver, 60).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    return driver


def set_fields(driver, fields):
    """Sets fields by id as a script would (no keystroke filter) and lets the
    page recompute: edits by an input event, lists and check boxes by change."""
    driver.execute_script("""
        for (const [id, v] of Object.entries(arguments[0])) {
          const e = document.getElementById(id);
          if (e.type === 'checkbox') e.checked = v; else if (e.tagName === 'SELECT') e.selectedIndex = v;
          else e.value = v;
          e.dispatchEvent(new Event(e.tagName === 'SELECT' || e.type === 'checkbox'
                                    ? 'change' : 'input', {bubbles: true}));
        }""", fields)


HERE = pathlib.Path(__file__).resolve().parent


def axe_source():
    """axe-core as the lock file pins it, installed with npm ci when missing."""
    script = HERE / "node_modules" / "axe-core" / "axe.min.js"
    if not script.exists():
        if not shutil.which("npm"):
            raise RuntimeError("npm is missing: cannot install axe-core from tests/web/package-lock.json")
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=HERE, check=True)
    return script.read_text(encoding="utf-8")


def axe_violations(driver):
    """axe-core's violations on the page as it is shown: rule, impact, targets."""
    if not driver.execute_script("return typeof axe === 'object'"):
        driver.execute_script(axe_source())
    result = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document).then((r) => done(r.violations.map((v) => ({id: v.id, impact: v.impact,"
        "  nodes: v.nodes.map((n) => n.target.join(' '))}))), (e) => done([{id: String(e)}]));")
    return result


def ready_time(driver):
    """Milliseconds from the start of navigation to the page being ready."""
    return driver.execute_script(
        "return Number(document.body.dataset.readyAt) - performance.timeOrigin")


class BrowserTest(unittest.TestCase):
    """One browser per class, the page reloaded before each test."""
    language = "en-US"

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


class PageTest(BrowserTest):
    sep = "."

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

    def test_separator_typed_over_a_selection_is_judged_on_the_text_as_it_will_be(self):
        edit = self.el("LsmEdit")
        edit.click()
        self.type_keys("1" + self.sep)
        edit.send_keys(Keys.SHIFT + Keys.ARROW_LEFT)
        self.type_keys(",")
        self.assertEqual(edit.get_attribute("value"), "1" + self.sep)
        # All of "1.2" selected, ".8" typed: the separator goes with the
        # selection and comes again, 0.8, never 8.
        self.type_keys("2")
        edit.send_keys(Keys.CONTROL + "a")
        self.type_keys(".8")
        self.assertEqual(edit.get_attribute("value"), self.sep + "8")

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
        # The note: the row's basis and its dataset; last, the program.
        note = TYPICAL_ROW[0] + ": " + self.basis_of_row(0) + " Dataset: aortic-valve/capps-2000."
        program = self.driver.execute_script(
            "return document.querySelector('meta[name=\"generator\"]').content") + " (web edition)"
        expected_text = "\r\n".join(header) + "\r\n\r\n" + "\t".join(CAPTIONS) + "\r\n" + \
            "\t".join(row) + "\r\n\r\n" + note + "\r\n\r\n" + program + "\r\n"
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
        self.assertEqual(cells["notes"], [note, program])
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
                             TYPICAL_ROW[0] + ": " + self.basis_of_row(0) +
                             " Dataset: aortic-valve/capps-2000.")
            # The date, the program and the colour legend on paper too.
            program = self.el("PrintProgram")
            self.assertTrue(program.is_displayed())
            self.assertRegex(program.text, r"^Printed .*\d{4}.* normvals \d+\.\d+\.\d+ \(web edition\)$")
            self.assertTrue(self.el("EquationLegend").is_displayed())
            self.assertEqual(self.el("MorphometricLegend").text, "Morphometric data")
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


class PageCheckTest(BrowserTest):
    """What the page says and refuses, the whole heart and the details in one
    browser with the WebAssembly engine."""

    def grid(self, table="NormGrid"):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#' + arguments[0] + ' tbody tr')]"
            ".map((tr) => [...tr.cells].map((td) => td.textContent))", table)

    def paste(self, element_id, text):
        """Pastes text into a field through the clipboard, as a user would."""
        self.driver.execute_script(
            "let t = document.getElementById('Clip'); if (!t) { t = document.createElement('textarea');"
            "t.id = 'Clip'; document.body.appendChild(t); } t.value = arguments[0];", text)
        clip = self.el("Clip")
        clip.click()
        clip.send_keys(Keys.CONTROL, "a")
        clip.send_keys(Keys.CONTROL, "c")
        field = self.el(element_id)
        field.click()
        field.send_keys(Keys.CONTROL, "v")
        return field.get_attribute("value")

    def test_engine_is_webassembly_where_available(self):
        self.assertEqual(self.driver.execute_script("return document.body.dataset.engine"),
                         "WebAssembly")
        print(f"\n  time to ready (WebAssembly): {ready_time(self.driver):.0f} ms", file=sys.stderr)

    def test_missing_results_say_why(self):
        base = {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"}
        cases = [
            # measured value, missing line ("" = hidden), Z-score cell
            ("20", "", "-1.53"),
            ("", "", ""),
            ("20,5", 'No Z-score and no % of norm: Actual (measured) value holds no number: "20,5".', ""),
            ("-5", 'No Z-score and no % of norm: Actual (measured) value is negative: "-5".', ""),
            ("175 cm", 'No Z-score and no % of norm: Actual (measured) value holds no number: "175 cm".', ""),
            ("0", "No Z-score and no % of norm: Actual (measured) value is 0.", ""),
        ]
        for value, line, z in cases:
            with self.subTest(value=value):
                set_fields(self.driver, dict(base, ParEdit=value))
                self.assertEqual(self.grid()[0][2], z)
                missing = self.el("MissingLine")
                self.assertEqual(missing.is_displayed(), bool(line))
                self.assertEqual(missing.get_attribute("textContent"), line)
                if line:
                    self.assertIn(line, self.el("Status").get_attribute("textContent"))
                    self.assertEqual(css_colour(missing.value_of_css_property("color")), "rgb(96, 96, 96)")

    def test_numbers_that_are_not_finite_are_refused(self):
        set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "1e308"})
        self.assertEqual(self.grid(), [])
        line = self.el("EmptyLine").text
        self.assertTrue(line, "no reason given")
        self.assertNotIn("Infinity", self.driver.find_element(By.TAG_NAME, "body").text)
        self.assertNotIn("inf", self.el("NormGrid").get_attribute("textContent"))
        set_fields(self.driver, {"ParEdit": "20"})
        self.assertEqual(self.grid()[0][2], "-1.53")

    def test_plausibility_warnings_show(self):
        set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "1750", "WkgEdit": "80"})
        warnings = self.el("Warnings").text
        self.assertIn("height 1750 cm lies outside 20 to 250 cm", warnings)
        set_fields(self.driver, {"LsmEdit": "175"})
        self.assertEqual(self.el("Warnings").text, "")
        set_fields(self.driver, {"AgyEdit": ""})
        self.assertIn("a newborn is assumed", self.el("Warnings").text)

    def test_paste_is_refused_whole_never_cut(self):
        cases = [
            # field, pasted text, field text after the paste
            ("AgyEdit", " 45", "45"),
            ("AgyEdit", "105", "105"),
            ("AgyEdit", "1050", ""),
            ("AgyEdit", "4.5", ""),
            ("AgmEdit", "123", ""),
            ("ParEdit", "-5", ""),
            ("ParEdit", "175 cm", ""),
            ("ParEdit", "20.5", "20.5"),
            ("ParEdit", "20,5", "20.5"),
            ("LsmEdit", "1e308", ""),
        ]
        for field, text, expected in cases:
            with self.subTest(field=field, text=text):
                set_fields(self.driver, {field: ""})
                self.assertEqual(self.paste(field, text), expected)
                if not expected:
                    self.assertEqual(self.el("PasteLine").text,
                                     f"Not pasted: \"{text.strip()}\" does not fit {self.el(field).get_attribute('data-name')}.")
        self.assertEqual(self.el("AgyEdit").get_attribute("maxLength"), "3")
        self.assertEqual(self.el("AgmEdit").get_attribute("maxLength"), "2")

    def measure_index(self, label):
        """The whole heart's field index of the measure labelled label."""
        names = self.driver.execute_script(
            "return [...document.querySelectorAll('.heart-name')].map((l) => l.textContent)")
        return names.index(label + ":")

    def test_whole_heart_takes_a_value_per_level(self):
        """Each level of a vessel has its field, judged against its level's rows
        only: the lines, values and marks are the command line's case."""
        patient = {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"}
        set_fields(self.driver, patient)
        self.el("HeartViewBut").click()
        measured = [("Heart mass (g)", "heart-mass", "420"),
                    ("Ascending aorta", "aorta@ascending", "40"),
                    ("Aorta, distal to the left subclavian artery", "aorta@distal-subclavian", "30"),
                    ("Descending aorta, at the diaphragm", "aorta@diaphragm", "20"),
                    ("Pulmonary trunk", "pulmonary-artery@trunk", "40")]
        fields = {f"ValueEdit{self.measure_index(label)}": value for label, _, value in measured}
        set_fields(self.driver, fields)
        headings = self.driver.execute_script(
            "return [...document.querySelectorAll('.heart-heading')].map((h) => h.textContent)")
        self.assertEqual(headings, ["Diameter of the aorta at different levels (mm):",
                                    "Pulmonary artery diameter (mm):"])
        trunk = self.measure_index("Pulmonary trunk")
        self.assertEqual(self.el(f"ValueEdit{trunk}").get_attribute("aria-label"),
                         "Pulmonary artery diameter (mm), pulmonary trunk")
        # The command line's case: "NAME[, LEVEL]: VALUE  (!) MARK" per parameter.
        out = subprocess.run(
            [str(native_normvals()), "case", "--years", "45", "--sex", "M", "--height", "175",
             "--weight", "80"] + [a for _, m, v in measured for a in ("--measure", f"{m}={v}")],
            check=True, capture_output=True, text=True).stdout
        lines = [l for l in out.splitlines() if re.match(r"^[A-Z].*: \d+(  .*)?$", l)
                 and not l.startswith(("Patient", "Height", "Body"))]
        self.assertEqual(len(lines), len(measured), out)
        for (label, _, value), line in zip(measured, lines):
            with self.subTest(label=label):
                m = self.measure_index(label)
                mark = self.el(f"Mark{m}").text
                self.assertEqual(line, line.split(": " + value)[0] + ": " + value +
                                 ("  " + mark.replace("\u26a0", "(!)") if mark else ""))
                self.assertTrue(line.lower().split(": " + value)[0].endswith(label.lower())
                                or line.startswith(label), line)
                if "@" in _:
                    # A level's mark speaks of that level alone.
                    level = line.split(": " + value)[0].split(", ", 1)[1]
                    self.assertTrue(mark == "" or level in mark, mark)
                    self.assertEqual(mark.count(": outside") + mark.count(": no dataset"),
                                     1 if mark else 0, mark)
        self.assertTrue(self.el(f"Mark{self.measure_index('Ascending aorta')}").text.startswith(
            "\u26a0 ascending aorta: outside the limits of"))
        # Ignored by every other level: the aorta's other fields show no mark.
        for label in ("Aortic arch, distal to the left common carotid artery",
                      "Aorta, 60 mm distal to the left subclavian artery", "Right pulmonary artery"):
            self.assertEqual(self.el(f"Mark{self.measure_index(label)}").text, "", label)

    def test_whole_heart_printout_as_pdf(self):
        """Chromium's PDF of the whole heart: each measured line with its value
        and mark, the case number, the examiner and the program line; no button."""
        set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"})
        self.el("HeartViewBut").click()
        values = {"Aortic valve diameter (mm)": "20", "Heart mass (g)": "420",
                  "Ascending aorta": "40", "Pulmonary trunk": "30"}
        set_fields(self.driver, {f"ValueEdit{self.measure_index(k)}": v for k, v in values.items()})
        set_fields(self.driver, {"CaseIdEdit": "A-2026-117", "ExaminerEdit": "Dr. K. Example"})
        marks = {k: self.el(f"Mark{self.measure_index(k)}").text for k in values}
        self.assertTrue(marks["Heart mass (g)"].startswith("\u26a0 outside the limits"), marks)
        self.assertTrue(marks["Ascending aorta"].startswith("\u26a0 ascending aorta: outside"), marks)
        # The browser's print dialog fires beforeprint; the PDF command does not.
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        pdf = base64.b64decode(self.driver.print_page())
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="heart-print-"))
        try:
            (scratch / "heart.pdf").write_bytes(pdf)
            text = subprocess.run(["pdftotext", "-layout", str(scratch / "heart.pdf"), "-"],
                                  check=True, capture_output=True, text=True).stdout
            flat = re.sub(r"\s+", " ", text)
            self.assertIn("Normal values: whole heart", flat)
            self.assertIn("Case: A-2026-117", flat)
            self.assertIn("Examiner: Dr. K. Example", flat)
            self.assertRegex(flat, r"Printed .*\d{4}.* normvals \d+\.\d+\.\d+ \(web edition\)")
            self.assertIn("Patients age: 45 years Gender: M", flat)
            self.assertIn("Diameter of the aorta at different levels (mm):", flat)
            for label, value in values.items():
                with self.subTest(label=label):
                    # The line: the label, the value as typed and the mark.
                    line = next((l for l in text.splitlines() if label + ":" in l), None)
                    self.assertIsNotNone(line, text)
                    self.assertRegex(line, re.escape(label) + r":\s+" + re.escape(value) + r"\b")
                    if marks[label]:
                        # A long mark may wrap: its words in order after the value.
                        after = flat.split(label + ":", 1)[1]
                        self.assertIn(re.sub(r"\s+", " ", marks[label]), after[:400])
            # No button's text, whether shown on the screen or not (a heading
            # that says the same words is no button).
            buttons = self.driver.execute_script(
                "return [...document.querySelectorAll('button')].map((b) => b.textContent.trim())")
            headings = self.driver.execute_script(
                "return [...document.querySelectorAll('h1, h2')].map((h) => h.textContent.trim())")
            self.assertIn("Word document (whole heart)", buttons)
            for button in set(buttons) - set(headings) - {""}:
                self.assertNotRegex(flat, r"(?<!\w)" + re.escape(button) + r"(?!\w)", button)
            # The empty fields' lines print too, without a value.
            self.assertIn("Mitral valve diameter (mm):", flat)
            # Every number whole, in any font: nothing cut short.
            self.assertIn("375.00 \u00b1 17.00", flat)
            self.assertNotIn("\u2026", text)
            # A parameter without rows says why, on paper too.
            after_trunk = flat.split("Pulmonary trunk: 30", 1)[1]
            self.assertTrue(after_trunk.split("Right pulmonary artery:")[0].strip().endswith(
                "No normative dataset applies to this age and body size."), after_trunk[:300])
            subprocess.run(["pdftoppm", "-png", "-r", "60", str(scratch / "heart.pdf"),
                            str(scratch / "page")], check=True)
            if SHOTS:
                os.makedirs(SHOTS, exist_ok=True)
                for png in sorted(scratch.glob("page*.png")):
                    shutil.copy(png, os.path.join(SHOTS, "whole-heart-print-" + png.name))
                shutil.copy(scratch / "heart.pdf", os.path.join(SHOTS, "whole-heart-print.pdf"))
        finally:
            shutil.rmtree(scratch)

    def test_refused_paste_shows_beside_the_warnings(self):
        """Without an age a newborn is assumed: the warning stays when a paste
        into a whole-heart value is refused, the refusal beside it."""
        set_fields(self.driver, {"LsmEdit": "50", "WkgEdit": "3"})
        self.assertIn("a newborn is assumed", self.el("Warnings").text)
        self.el("HeartViewBut").click()
        ascending = self.measure_index("Ascending aorta")
        self.assertEqual(self.paste(f"ValueEdit{ascending}", "12 mm"), "")
        self.assertEqual(self.el("PasteLine").text, 'Not pasted: "12 mm" does not fit '
                         "Diameter of the aorta at different levels (mm), ascending aorta.")
        self.assertTrue(self.el("PasteLine").is_displayed())
        self.assertTrue(self.el("Warnings").is_displayed())
        self.assertIn("a newborn is assumed", self.el("Warnings").text)
        # A paste that fits goes in and is judged at its level.
        self.assertEqual(self.paste(f"ValueEdit{ascending}", "12"), "12")
        self.assertEqual(self.el("PasteLine").text, "")
        self.assertIn("a newborn is assumed", self.el("Warnings").text)

    def test_details_follow_their_dataset_and_escape_closes_them(self):
        set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20"})
        self.el("NormGrid").send_keys(Keys.ENTER)
        details = self.el("RowDetails")
        self.assertIsNotNone(details.get_attribute("open"))
        # A fixed preparation: the Capps dataset gives no row, the details say so.
        set_fields(self.driver, {"FixpCmb": True})
        self.assertEqual(self.grid()[0][0], "D.W.Kitzman et al., 1988")
        self.assertEqual(self.el("RowDetailsTitle").text, "Row details: S.B.Capps et al., 2000")
        self.assertEqual(self.el("RowGone").text,
                         "S.B.Capps et al., 2000 gives no row for these inputs.")
        self.assertFalse(self.el("RowChart").is_displayed())
        set_fields(self.driver, {"FixpCmb": False})
        self.assertEqual(self.el("RowDetailsTitle").text, "Row details: S.B.Capps et al., 2000")
        self.assertFalse(self.el("RowGone").is_displayed())
        self.assertEqual(self.el("RowBasis").text, self.driver.execute_script(
            "return document.querySelector('#NormGrid tbody tr').title"))
        # Escape closes them and gives the grid the focus.
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertIsNone(details.get_attribute("open"))
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "NormGrid")

    def test_rows_expose_selection_and_a_short_name(self):
        wall = self.driver.execute_script(
            "return [...document.getElementById('NormChb').options]"
            ".findIndex((o) => /left ventricular/i.test(o.text))")
        set_fields(self.driver, {"AgyEdit": "55", "LsmEdit": "175", "WkgEdit": "80", "FixpCmb": True,
                                 "NormChb": wall, "ParEdit": "12"})
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")
        self.assertGreater(len(rows), 1)
        self.assertEqual([r.get_attribute("aria-selected") for r in rows],
                         ["true"] + ["false"] * (len(rows) - 1))
        self.el("NormGrid").send_keys(Keys.ARROW_DOWN)
        self.assertEqual([r.get_attribute("aria-selected") for r in rows][:2], ["false", "true"])
        for r, cells in zip(rows, self.grid()):
            numbers = [f"{caption} {text}" for caption, text in zip(CAPTIONS[1:4], cells[1:4]) if text]
            self.assertEqual(r.get_attribute("aria-label"), cells[0] + ": " + ", ".join(numbers))
            # The basis stays the row's description, longer than its name.
            self.assertGreater(len(r.get_attribute("title")), len(r.get_attribute("aria-label")))

    def column_widths(self, table):
        return self.driver.execute_script("""
            const t = document.getElementById(arguments[0]);
            return [t.parentElement.clientWidth,
                    [...t.querySelectorAll('thead th')].map((th) => th.getBoundingClientRect().width),
                    [...t.querySelectorAll('thead th')].map((th) => {
                        // Text wider than the cell's content box is cut (the
                        // cell's scrollWidth does not show it).
                        const r = document.createRange();
                        r.selectNodeContents(th);
                        const s = getComputedStyle(th);
                        return r.getBoundingClientRect().width > th.clientWidth
                            - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
                    })];""",
            table)

    def assert_columns_fit(self, table, label):
        frame, widths, cut = self.column_widths(table)
        self.assertEqual(cut, [False] * len(widths), f"{label}: a caption is cut")
        rest = frame - sum(widths[1:4])
        self.assertAlmostEqual(widths[0], min(250, rest // 2), delta=1, msg=label)
        self.assertAlmostEqual(widths[4], rest - widths[0], delta=1, msg=label)

    def test_grid_columns_fit_by_the_window_s_width_rule(self):
        """The label and the commentary share what the other columns leave, the
        label at most 250 px; no caption is cut; the whole heart's grids too."""
        d = self.driver

        def fitted(table):
            frame, widths, _ = self.column_widths(table)
            return frame > 0 and abs(sum(widths) - frame) <= 1
        try:
            for width in (1100, 760):
                d.set_window_size(width, 900)
                WebDriverWait(d, 10).until(lambda d: fitted("NormGrid"))
                self.assert_columns_fit("NormGrid", f"single view at {width} px")
                self.el("HeartViewBut").click()
                WebDriverWait(d, 10).until(lambda d: fitted("Grid0"))
                self.assert_columns_fit("Grid0", f"whole heart at {width} px")
                self.el("SingleViewBut").click()
        finally:
            d.set_window_size(1100, 900)

    def test_z_scores_outside_the_limits_are_bold(self):
        cases = [("20", "-1.53", False), ("30", "4.35", True), ("18", "-2.71", True), ("26", "2.00", False)]
        for value, z, bold in cases:
            with self.subTest(value=value):
                set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": value})
                td = self.driver.find_element(By.CSS_SELECTOR, "#NormGrid tbody td.z-score")
                self.assertEqual(td.text, z)
                self.assertEqual(int(td.value_of_css_property("font-weight")) >= 700, bold)
                other = self.driver.find_element(By.CSS_SELECTOR, "#NormGrid tbody td.mean-sd")
                self.assertLess(int(other.value_of_css_property("font-weight")), 700)

    def blob_text(self, selector):
        """The text behind the blob URL of the picture at selector."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(document.querySelector(arguments[0]).src).then((r) => r.text()).then(done);",
            selector)

    def test_charts_are_the_command_lines_svg(self):
        # The datasets compared under the grid and the whole heart's profile
        # are the command line's --chart files, byte for byte; their text
        # alternative is the chart's description.
        set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80",
                                 "ParEdit": "26"})
        figure = self.el("ComparisonChart")
        self.assertTrue(figure.is_displayed())
        alt = self.driver.find_element(By.CSS_SELECTOR, "#ComparisonChart img").get_attribute("alt")
        self.assertIn("S.B.Capps et al., 2000: M 22.60", alt)
        patient = ["--years", "45", "--height", "175", "--weight", "80",
                   "--decimal-separator", "."]
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp) / "c.svg"
            subprocess.run([str(native_normvals()), "eval", "--parameter", "0", "--value", "26",
                            "--chart", str(out)] + patient, check=True, capture_output=True)
            self.assertEqual(self.blob_text("#ComparisonChart img"), out.read_text("utf-8"))
            self.el("HeartViewBut").click()
            self.el("ValueEdit0").send_keys("29")
            self.el("ValueEdit4").send_keys("620")
            profile = self.driver.find_element(By.CSS_SELECTOR, "#ProfileChart img")
            self.assertIn("Heart mass (g):", profile.get_attribute("alt"))
            out = pathlib.Path(tmp) / "p.svg"
            subprocess.run([str(native_normvals()), "case", "--measure", "aortic-valve=29",
                            "--measure", "heart-mass=620", "--chart", str(out)] + patient,
                           check=True, capture_output=True)
            self.assertEqual(self.blob_text("#ProfileChart img"), out.read_text("utf-8"))

    def test_whole_heart_follows_the_patient(self):
        set_fields(self.driver, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"})
        self.el("HeartViewBut").click()
        self.assertEqual(self.el("HeartViewBut").get_attribute("aria-pressed"), "true")
        self.assertTrue(self.el("WholeHeart").is_displayed())
        self.assertFalse(self.el("NormGrid").is_displayed())
        self.assertFalse(self.el("ParEdit").is_displayed())
        names = self.driver.execute_script(
            "return [...document.querySelectorAll('.heart-name')].map((l) => l.textContent)")
        # Seven parameters, the aorta's five levels and the pulmonary artery's three.
        self.assertEqual(len(names), 15)
        self.assertEqual(names[0], "Aortic valve diameter (mm):")
        self.assertEqual(names[7], "Ascending aorta:")
        for field in ("CaseIdEdit", "ExaminerEdit"):
            self.assertTrue(self.el(field).is_displayed())
        self.assertEqual(self.el("PatientLine").get_attribute("textContent").split("\n"),
                         TYPICAL_HEADER[:4] + ["Not fixed"])
        edit = self.el("ValueEdit0")
        edit.send_keys("2a0")  # the keystroke filter holds here too
        self.assertEqual(edit.get_attribute("value"), "20")
        self.assertEqual(self.grid("Grid0"), [TYPICAL_ROW])
        self.assertEqual(self.el("Mark0").text, "")
        edit.send_keys(Keys.BACKSPACE * 2 + "30")
        self.assertEqual(self.el("Mark0").text, "\u26a0 outside the limits of 1 of 1 dataset")
        td = self.driver.find_element(By.CSS_SELECTOR, "#Grid0 tbody td.z-score")
        self.assertGreaterEqual(int(td.value_of_css_property("font-weight")), 700)
        # Enter goes on to the next parameter's field.
        edit.send_keys(Keys.ENTER)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "ValueEdit1")
        # A keystroke changes the section typed into alone; a change of the
        # patient, every section.
        self.driver.execute_script("""
            window.changedSections = new Set();
            const note = (list) => { for (const m of list) {
              const node = m.target.nodeType === 1 ? m.target : m.target.parentElement;
              const section = node && node.closest("section");
              if (section) window.changedSections.add(section.getAttribute("aria-labelledby")); } };
            window.heartWatch = new MutationObserver(note);
            window.heartWatch.note = note;
            window.heartWatch.observe(document.getElementById("HeartSections"),
              {subtree: true, childList: true, characterData: true, attributes: true});""")
        changed = """
            window.heartWatch.note(window.heartWatch.takeRecords());
            const s = [...window.changedSections].sort(); window.changedSections.clear(); return s;"""
        self.el("ValueEdit1").send_keys("2")
        self.assertEqual(self.driver.execute_script(changed), ["Name1"])
        self.el("ValueEdit1").send_keys(Keys.BACKSPACE)
        self.assertEqual(self.driver.execute_script(changed), ["Name1"])
        # The patient changes: every grid follows, the rows are gone with the height.
        set_fields(self.driver, {"LsmEdit": ""})
        self.assertEqual(self.driver.execute_script(changed), sorted(f"Name{p}" for p in range(15)))
        self.assertEqual(self.grid("Grid0"), [])
        self.assertEqual(self.el("GridLine0").text, "Height (cm) is empty.")
        set_fields(self.driver, {"LsmEdit": "175", "FixpCmb": True})
        self.assertEqual(self.grid("Grid0")[0][0], "D.W.Kitzman et al., 1988")
        self.assertTrue(self.el("PatientLine").get_attribute("textContent").endswith("\nFixed preparation"))
        # A keystroke's recompute time in this view.
        set_fields(self.driver, {"FixpCmb": False})
        times = self.driver.execute_script("""
            const e = document.getElementById('ValueEdit0'); const t = [];
            for (let i = 0; i < 50; ++i) { e.value = String(20 + i % 10);
              const s = performance.now(); e.dispatchEvent(new Event('input', {bubbles: true}));
              t.push(performance.now() - s); }
            t.sort((a, b) => a - b); return t[25];""")
        print(f"\n  whole heart, one keystroke (median of 50): {times:.2f} ms", file=sys.stderr)
        self.el("SingleViewBut").click()
        self.assertFalse(self.el("WholeHeart").is_displayed())
        self.assertTrue(self.el("NormGrid").is_displayed())
        if SHOTS:
            self.el("HeartViewBut").click()
            os.makedirs(SHOTS, exist_ok=True)
            self.driver.save_screenshot(os.path.join(SHOTS, "whole-heart-en-US.png"))


class AccessibilityTest(unittest.TestCase):
    """axe-core finds no violation in any view, filled and empty."""

    def test_every_view_has_no_violation(self):
        for width in (1100, 390):
            d = start_browser("en-US", width=width)
            try:
                d.set_script_timeout(60)
                set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "30"})
                d.find_element(By.ID, "NormGrid").send_keys(Keys.ENTER)
                self.assertEqual(axe_violations(d), [], f"one parameter at {width} px")
                d.find_element(By.ID, "HeartViewBut").click()
                set_fields(d, {"ValueEdit0": "30", "ValueEdit1": "20,5"})
                self.assertEqual(axe_violations(d), [], f"whole heart at {width} px")
                d.find_element(By.ID, "BatchViewBut").click()
                self.assertEqual(axe_violations(d), [], f"batch at {width} px")
            finally:
                d.quit()


def clip_png(driver, rect):
    """The pixels of a rectangle of the page (document coordinates) as PNG."""
    return driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "clip": dict(rect, scale=1)})["data"]


def focus_changes_pixels(driver, element):
    """Whether focusing element changes a pixel in or around it (4 px about
    its box): the same rectangle unfocused, then focused. Carets do not
    blink in (the page's caret colour is made transparent first)."""
    rect = driver.execute_script("""
        const e = arguments[0];
        e.scrollIntoView({block: 'center', inline: 'nearest'});
        if (document.activeElement) document.activeElement.blur();
        const r = e.getBoundingClientRect();
        const x = Math.max(r.left + scrollX - 4, 0), y = Math.max(r.top + scrollY - 4, 0);
        return {x, y, width: r.right + scrollX + 4 - x, height: r.bottom + scrollY + 4 - y};""",
                                 element)
    before = clip_png(driver, rect)
    driver.execute_script("arguments[0].focus({preventScroll: true})", element)
    after = clip_png(driver, rect)
    return before != after


NO_CARET = """const s = document.createElement('style');
    s.textContent = '* { caret-color: transparent !important; }';
    document.head.appendChild(s);"""

# Every control the keyboard reaches in the view shown.
FOCUSABLE = """return [...document.querySelectorAll(
    'input, select, button, a[href], summary, [tabindex="0"]')].filter((e) =>
    !e.disabled && e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden');"""


def ax_tree(driver):
    """Chromium's accessibility tree: the nodes with their role, name,
    description and properties, by DOM node."""
    driver.execute_cdp_cmd("Accessibility.enable", {})
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    out = []
    for n in nodes:
        if n.get("ignored"):
            continue
        props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
        out.append({"role": n.get("role", {}).get("value"), "name": n.get("name", {}).get("value", ""),
                    "description": n.get("description", {}).get("value", ""), "props": props,
                    "node": n.get("backendDOMNodeId")})
    return out


def ax_node_of(driver, element_id, tree):
    """The accessibility node of the element with this id."""
    node = driver.execute_cdp_cmd("DOM.describeNode", {"objectId": driver.execute_cdp_cmd(
        "Runtime.evaluate", {"expression": f"document.getElementById({element_id!r})"})
        ["result"]["objectId"]})["node"]["backendNodeId"]
    return next(n for n in tree if n["node"] == node)


class ReachTest(unittest.TestCase):
    """Every user reaches every result: the focus shows on every control of
    every view at a desktop's and a phone's width, also in a grid that
    scrolls; a screen reader is told the current row, its numbers and its
    finding, and what the marks say about their fields; the whole heart's
    row paragraphs are reached by keyboard."""

    def fill(self, d):
        set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "30"})

    def test_focus_shows_on_every_control_of_every_view(self):
        for width in (1100, 390):
            d = start_browser("en-US", width=width)
            try:
                d.execute_script(NO_CARET)
                # Rows enough to fill the grid's frame (its outline was clipped then).
                wall = d.execute_script(
                    "return [...document.getElementById('NormChb').options]"
                    ".findIndex((o) => /left ventricular/i.test(o.text))")
                set_fields(d, {"AgyEdit": "55", "LsmEdit": "175", "WkgEdit": "80", "FixpCmb": True,
                               "NormChb": wall, "ParEdit": "25"})
                self.assertGreater(len(d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")), 2)
                d.find_element(By.ID, "NormGrid").send_keys(Keys.ENTER)  # the details open
                views = [("single", "SingleViewBut"), ("heart", "HeartViewBut"), ("batch", "BatchViewBut")]
                for view, button in views:
                    d.find_element(By.ID, button).click()
                    if view == "heart":
                        set_fields(d, {"ValueEdit0": "30", "ValueEdit1": "20,5", "ValueEdit3": "12"})
                    controls = d.execute_script(FOCUSABLE)
                    names = [c.get_attribute("id") or c.tag_name for c in controls]
                    for name, required in (("single", "NormGrid"), ("single", "RowDetailsTitle"),
                                           ("heart", "Grid0"), ("batch", "BatchFileEdit")):
                        if name == view:
                            self.assertIn(required, names, f"{view} at {width} px")
                    hidden = [n for c, n in zip(controls, names) if not focus_changes_pixels(d, c)]
                    self.assertEqual(hidden, [], f"{view} view at {width} px: focus not shown")
                # A grid whose frame scrolls sideways (a narrow frame, scrolled
                # to its middle) still shows that it has the focus.
                d.find_element(By.ID, "SingleViewBut").click()
                if width > 640:
                    d.execute_script("""
                        const frame = document.getElementById('NormGrid').parentElement;
                        frame.style.width = '160px';""")
                    WebDriverWait(d, 10).until(lambda d: d.execute_script(
                        "const f = document.getElementById('NormGrid').parentElement;"
                        "return f.scrollWidth > f.clientWidth + 20;"))
                    d.execute_script("document.getElementById('NormGrid').parentElement.scrollLeft = 20;")
                    self.assertTrue(focus_changes_pixels(d, d.find_element(By.ID, "NormGrid")),
                                    "a scrolled grid hides its focus")
            finally:
                d.quit()

    def test_screen_reader_is_told_the_row_its_finding_and_the_marks(self):
        d = start_browser("en-US")
        try:
            wall = d.execute_script(
                "return [...document.getElementById('NormChb').options]"
                ".findIndex((o) => /left ventricular/i.test(o.text))")
            set_fields(d, {"AgyEdit": "55", "LsmEdit": "175", "WkgEdit": "80", "FixpCmb": True,
                           "NormChb": wall, "ParEdit": "25"})
            grid = d.find_element(By.ID, "NormGrid")
            rows = d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")
            self.assertGreater(len(rows), 1)
            bold = [r.find_element(By.CSS_SELECTOR, "td.z-score").value_of_css_property("font-weight")
                    for r in rows]
            self.assertTrue(any(int(w) >= 700 for w in bold), "a Z-score outside the limits")
            d.execute_script("arguments[0].focus()", grid)
            grid.send_keys(Keys.HOME)
            for step in range(len(rows)):
                tree = ax_tree(d)
                node = ax_node_of(d, "NormGrid", tree)
                self.assertEqual(node["role"], "grid")
                selected = [n for n in tree if n["role"] == "row" and n["props"].get("selected")]
                self.assertEqual(len(selected), 1, f"step {step}: one row selected")
                row = rows[step]
                self.assertEqual(selected[0]["node"], ax_node_of(d, row.get_attribute("id"), tree)["node"])
                self.assertEqual(grid.get_attribute("aria-activedescendant"), row.get_attribute("id"))
                self.assertIn("activedescendant", node["props"])
                cells = [td.get_attribute("textContent") for td in row.find_elements(By.TAG_NAME, "td")]
                name = selected[0]["name"]
                self.assertTrue(name.startswith(cells[0] + ": M \u00b1 SD " + cells[1]), name)
                outside = int(bold[step]) >= 700
                self.assertEqual(f"Z-score {cells[2]}, \u26a0 outside the limits" in name, outside, name)
                self.assertEqual(f"Z-score {cells[2]}" in name, cells[2] != "", name)
                self.assertEqual(selected[0]["description"], row.get_attribute("title"))
                grid.send_keys(Keys.ARROW_DOWN)
            # The single view's grid and value are described by the grey lines.
            set_fields(d, {"ParEdit": "-5"})
            tree = ax_tree(d)
            self.assertEqual(ax_node_of(d, "ParEdit", tree)["description"],
                             "No Z-score and no % of norm: Actual (measured) value is negative: \"-5\".")
            # The whole heart: a mark is its field's description; the grid's
            # current row and its basis paragraph are reached by keyboard.
            set_fields(d, {"AgyEdit": "45", "FixpCmb": False})
            d.find_element(By.ID, "HeartViewBut").click()
            d.find_element(By.ID, "ValueEdit0").send_keys("30")
            tree = ax_tree(d)
            mark = d.find_element(By.ID, "Mark0").text
            self.assertEqual(mark, "\u26a0 outside the limits of 1 of 1 dataset")
            self.assertEqual(ax_node_of(d, "ValueEdit0", tree)["description"], mark)
            self.assertEqual(d.find_element(By.ID, "Mark0").get_attribute("aria-live"), "polite")
            self.assertFalse(d.find_element(By.ID, "HeartBasis0").is_displayed())
            d.find_element(By.ID, "ValueEdit0").send_keys(Keys.TAB)
            self.assertEqual(d.switch_to.active_element.get_attribute("id"), "Grid0")
            first = d.find_element(By.CSS_SELECTOR, "#Grid0 tbody tr")
            basis = d.find_element(By.ID, "HeartBasis0")
            self.assertTrue(basis.is_displayed())
            self.assertEqual(basis.text, first.get_attribute("title"))
            tree = ax_tree(d)
            self.assertEqual(ax_node_of(d, "Grid0", tree)["role"], "grid")
            self.assertTrue(ax_node_of(d, first.get_attribute("id"), tree)["props"].get("selected"))
            self.assertIn("\u26a0 outside the limits", ax_node_of(d, first.get_attribute("id"), tree)["name"])
            # A grid of several rows: the arrow keys move the row and its paragraph.
            set_fields(d, {"FixpCmb": True, "ValueEdit3": "12"})
            grid3 = d.find_element(By.ID, "Grid3")
            grid3.click()
            heart_rows = d.find_elements(By.CSS_SELECTOR, "#Grid3 tbody tr")
            self.assertGreater(len(heart_rows), 1)
            d.execute_script("arguments[0].focus()", grid3)
            grid3.send_keys(Keys.HOME, Keys.ARROW_DOWN)
            self.assertEqual(grid3.get_attribute("aria-activedescendant"), heart_rows[1].get_attribute("id"))
            self.assertEqual(d.find_element(By.ID, "HeartBasis3").text, heart_rows[1].get_attribute("title"))
            self.assertEqual([r.get_attribute("aria-selected") for r in heart_rows][:2], ["false", "true"])
            grid3.send_keys(Keys.TAB)
            self.assertFalse(d.find_element(By.ID, "HeartBasis3").is_displayed())
        finally:
            d.quit()


# The cells (and read-outs) whose text does not show whole: wider than the
# box (scrollWidth) or than the content box (a text cut with an ellipsis).
CUT_TEXTS = """
    return [...document.querySelectorAll(arguments[0])].filter((c) => c.getClientRects().length)
      .filter((c) => {
        if (c.scrollWidth > c.clientWidth) return true;
        if (c.tagName === 'INPUT') return false;
        const r = document.createRange();
        r.selectNodeContents(c);
        const s = getComputedStyle(c);
        return r.getBoundingClientRect().width >
          c.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight) + 0.5;
      }).map((c) => c.id || c.textContent);"""

# Font stacks without Tahoma: what Linux, tablets and phones draw instead.
FALLBACK_FONTS = ['"DejaVu Sans", sans-serif', '"DejaVu Sans Mono", monospace',
                  '"DejaVu Serif", serif', '"Liberation Sans Narrow", sans-serif']


class NumbersWholeTest(unittest.TestCase):
    """No number is cut, whatever font the browser has instead of Tahoma: the
    columns are as wide as their widest text in the font in use, on the
    screen at a desktop's, a small window's and a phone's width and in
    print; absurd numbers (a Z-score of 14 digits, one of 300, a body mass of
    1e308 kg) show whole."""

    def test_no_cell_is_cut_with_any_font_on_screen_and_in_print(self):
        cases = [("80", "400"), ("80", "1e14"), ("1e308", "20"), ("80", "1e300")]
        for width in (1100, 760, 390):
            d = start_browser("en-US", width=width)
            try:
                mass = d.execute_script(
                    "return [...document.getElementById('NormChb').options]"
                    ".findIndex((o) => /heart mass/i.test(o.text))")
                for font in FALLBACK_FONTS:
                    d.execute_script("""
                        for (const v of ['--field-font', '--label-font'])
                          document.documentElement.style.setProperty(v, arguments[0]);""", font)
                    d.find_element(By.ID, "SingleViewBut").click()
                    for weight, value in cases:
                        label = f"{width} px, {font}, {weight} kg, value {value}"
                        set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": weight,
                                       "NormChb": mass, "ParEdit": value})
                        self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")), 1)
                        self.assertEqual(d.execute_script(CUT_TEXTS, "#NormGrid td, #NormGrid th, "
                                                          "#SBDEdit, #SBHEdit"), [], label)
                        d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
                        try:
                            self.assertEqual(d.execute_script(CUT_TEXTS, "#NormGrid td, #NormGrid th"),
                                             [], "printed, " + label)
                        finally:
                            d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
                    d.find_element(By.ID, "HeartViewBut").click()
                    set_fields(d, {"WkgEdit": "80", "ValueEdit0": "30", "ValueEdit4": "1e14"})
                    self.assertEqual(d.execute_script(CUT_TEXTS, "#HeartSections td, #HeartSections th"),
                                     [], f"whole heart, {width} px, {font}")
                    d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
                    try:
                        self.assertEqual(d.execute_script(CUT_TEXTS, "#HeartSections td, #HeartSections th"),
                                         [], f"whole heart printed, {width} px, {font}")
                    finally:
                        d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
                    set_fields(d, {"ValueEdit0": "", "ValueEdit4": ""})
            finally:
                d.quit()


class EngineFailureTest(unittest.TestCase):
    """A browser whose WebAssembly exists but does not start the engine gets
    the JavaScript engine, and is told so once in plain words; one without
    Web Workers runs a batch on the page itself."""

    def start_with(self, script, downloads=None):
        d = start_browser("en-US", wait=False, downloads=downloads)
        d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        d.refresh()
        WebDriverWait(d, 60).until(lambda d: d.execute_script(
            "return document.body.dataset.ready === 'true' || document.body.dataset.failed === 'true'"))
        return d

    def test_webassembly_that_does_not_start_falls_back_to_javascript(self):
        breakers = {
            "instantiation refused": """
                WebAssembly.instantiate = () => Promise.reject(
                  new WebAssembly.RuntimeError('Aborted(CompileError). Build with -s ASSERTIONS=1'));
                WebAssembly.instantiateStreaming = WebAssembly.instantiate;""",
            "instance refused": """
                WebAssembly.Instance = function () { throw new RangeError('Out of memory'); };
                WebAssembly.instantiate = () => Promise.reject(new RangeError('Out of memory'));""",
        }
        for name, script in breakers.items():
            with self.subTest(name):
                d = self.start_with(script)
                try:
                    self.assertEqual(d.execute_script("return document.body.dataset.ready"), "true")
                    self.assertEqual(d.execute_script("return document.body.dataset.engine"), "JavaScript")
                    notice = d.find_element(By.ID, "LoadNotice")
                    self.assertTrue(notice.is_displayed())
                    self.assertEqual(notice.text, "The fast calculating engine (WebAssembly) could not "
                                     "start in this browser, so the page uses its slower JavaScript "
                                     "engine. The results are the same.")
                    body = d.find_element(By.TAG_NAME, "body").text
                    for internal in ("RuntimeError", "Aborted", "ASSERTIONS", "Out of memory"):
                        self.assertNotIn(internal, body)
                    self.assertEqual(body.count("could not start"), 1, "said once")
                    set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20"})
                    self.assertEqual(d.execute_script(
                        "return [...document.querySelectorAll('#NormGrid tbody td')]"
                        ".map((td) => td.textContent)"), TYPICAL_ROW)
                    self.assertEqual(axe_violations(d), [], name)
                finally:
                    d.quit()

    def test_no_engine_at_all_says_so_in_words(self):
        d = self.start_with("""
            WebAssembly.instantiate = () => Promise.reject(new WebAssembly.RuntimeError('Aborted()'));
            Object.defineProperty(window, 'createNormvalsEngine', {configurable: true,
              set(f) { this._engine = f; },
              get() { return this._engine && (() => Promise.reject(new Error('Aborted(oom)'))); }});""")
        try:
            self.assertEqual(d.execute_script("return document.body.dataset.failed"), "true")
            notice = d.find_element(By.ID, "LoadNotice").text
            self.assertIn("The calculator cannot run in this browser (the calculating engine did not "
                          "start).", notice)
            self.assertNotIn("Aborted", notice)
        finally:
            d.quit()


class SmallThingsTest(unittest.TestCase):
    """The small things that misled: a disabled button looks disabled; the
    check box keeps its place when the buttons appear; a body mass below the
    smallest double is too small to be told from 0, as the command line says;
    the chart's text is 11 px or more at a phone's width and nothing of it
    lies outside the picture, on every row of every parameter."""

    def test_disabled_button_looks_disabled(self):
        d = start_browser("en-US")
        try:
            d.find_element(By.ID, "BatchViewBut").click()
            run = d.find_element(By.ID, "BatchRunBut")
            look = ("const s = getComputedStyle(arguments[0]);"
                    "return [s.color, s.borderTopStyle, s.borderTopColor, s.cursor];")
            self.assertFalse(run.is_enabled())
            disabled = d.execute_script(look, run)
            d.execute_script("arguments[0].disabled = false", run)
            enabled = d.execute_script(look, run)
            self.assertNotEqual(disabled[0], enabled[0], "the text's colour")
            self.assertNotEqual(disabled[1:3], enabled[1:3], "the frame")
            self.assertEqual((disabled[3], enabled[3]), ("default", "pointer"))
        finally:
            d.quit()

    def test_check_box_keeps_its_place_and_tiny_sizes_are_named(self):
        for width in (1100, 390):
            d = start_browser("en-US", width=width)
            try:
                place = "return arguments[0].getBoundingClientRect().toJSON()"
                box = d.find_element(By.ID, "FixpCmb")
                before = d.execute_script(place, box)
                set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20"})
                self.assertTrue(d.find_element(By.ID, "CopyBut").is_displayed())
                self.assertEqual(d.execute_script(place, box), before, f"{width} px")
                # A body mass that reads as 0 though it is not: the words of
                # the command line, not "no dataset applies".
                set_fields(d, {"WkgEdit": "1e-400"})
                self.assertEqual(d.find_element(By.ID, "EmptyLine").text,
                                 'Body mass (kg) is too small to be told from 0: "1e-400".')
                set_fields(d, {"WkgEdit": "80", "ParEdit": "0,0000001e-320".replace(",", ".")})
                self.assertEqual(d.find_element(By.ID, "MissingLine").text,
                                 "No Z-score and no % of norm: Actual (measured) value is too small "
                                 'to be told from 0: "0.0000001e-320".')
                d.find_element(By.ID, "HeartViewBut").click()
                set_fields(d, {"LsmEdit": "1e-330", "ValueEdit0": "20"})
                self.assertEqual(d.find_element(By.ID, "GridLine0").text,
                                 'Height (cm) is too small to be told from 0: "1e-330".')
            finally:
                d.quit()

    def test_chart_text_is_large_enough_and_whole_at_a_phone_s_width(self):
        d = start_browser("en-US")
        try:
            d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
            d.refresh()
            WebDriverWait(d, 20).until(
                lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            count = d.execute_script("return document.getElementById('NormChb').options.length")
            small = []
            for fixed in (False, True):
                for param in range(count):
                    set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20",
                                   "NormChb": param, "FixpCmb": fixed})
                    rows = d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")
                    for r in range(len(rows)):
                        d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr")[r].click()
                        found = d.execute_script("""
                            const svg = document.querySelector('#RowChart svg');
                            if (!svg) return null;
                            const box = svg.getBoundingClientRect();
                            const scale = box.width / svg.viewBox.baseVal.width;
                            const out = [];
                            for (const t of svg.querySelectorAll('text')) {
                              const size = parseFloat(getComputedStyle(t).fontSize) * scale;
                              const b = t.getBoundingClientRect();
                              if (size < 11 - 1e-6) out.push(['small', t.textContent, size]);
                              if (b.width && (b.left < box.left - 0.5 || b.right > box.right + 0.5))
                                out.push(['cut', t.textContent, b.left - box.left, b.right - box.right]);
                            }
                            return out;""")
                        label = d.find_element(By.ID, "RowDetailsTitle").text
                        if found:
                            small.append((param, fixed, label, found))
            self.maxDiff = None
            self.assertEqual(small, [])
        finally:
            d.quit()


def significant_digits(text):
    """The digits of a number's text from its first that is not 0."""
    return re.sub(r"[^0-9]", "", text).lstrip("0")


class AbsurdTextsTest(unittest.TestCase):
    """For absurd inputs (a body mass of 1e308 kg, measured values of 1e14 to
    1e308) the page's read-outs and cells equal `normvals eval`'s texts, but
    for what the README allows: a "#0.00" text of more than 15 significant
    digits may differ in its last digits, within 1e-12 relative."""

    def test_absurd_inputs_give_the_command_line_s_texts(self):
        normvals = native_normvals()
        d = start_browser("en-US")
        try:
            names = d.execute_script(
                "return [...document.getElementById('NormChb').options].map((o) => o.text)")
            cases = [("heart-mass", "1e308", "20"), ("heart-mass", "80", "1e15"),
                     ("heart-mass", "80", "1e14"), ("heart-mass", "1e15", "20"),
                     ("heart-mass", "80", "1e300"), ("aortic-valve", "80", "1e308"),
                     ("aortic-valve", "1e308", "20"), ("aortic-valve", "300", "1e20")]
            loose = 0
            for parameter, weight, value in cases:
                label = f"{parameter}, {weight} kg, value {value}"
                r = subprocess.run([str(normvals), "eval", "--parameter", parameter, "--years", "45",
                                    "--height", "175", "--weight", weight, "--value", value,
                                    "--format", "json"], capture_output=True, text=True,
                                   env=dict(os.environ, LC_ALL="C.UTF-8"))
                index = next(i for i, n in enumerate(names)
                             if n.lower().startswith(parameter.replace("-", " ")))
                set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": weight,
                               "NormChb": index, "ParEdit": value})
                if not r.stdout:
                    # Refused: the page says why in the command line's words.
                    refusal = r.stderr.splitlines()[0].removeprefix("normvals eval: ")
                    self.assertEqual(d.find_element(By.ID, "EmptyLine").text, refusal, label)
                    self.assertEqual(d.find_elements(By.CSS_SELECTOR, "#NormGrid tbody tr"), [], label)
                    continue
                native = json.loads(r.stdout)
                page = d.execute_script("""return [document.getElementById('SBDEdit').value,
                    document.getElementById('SBHEdit').value,
                    [...document.querySelectorAll('#NormGrid tbody tr')].map((tr) =>
                      [...tr.cells].map((td) => td.textContent))];""")
                expected = [native["bsa"]["du_bois_text"], native["bsa"]["haycock_text"],
                            [row["cells"] for row in native["rows"]]]
                pairs = [(page[0], expected[0]), (page[1], expected[1])]
                self.assertEqual(len(page[2]), len(expected[2]), label)
                for mine, theirs in zip(page[2], expected[2]):
                    pairs += list(zip(mine, theirs))
                for mine, theirs in pairs:
                    if mine == theirs:
                        continue
                    loose += 1
                    digits = significant_digits(theirs)
                    self.assertGreater(len(digits), 15, f"{label}: {mine} != {theirs}")
                    self.assertEqual(len(mine), len(theirs), label)
                    self.assertLessEqual(abs(float(mine) - float(theirs)), 1e-12 * abs(float(theirs)), label)
            print(f"\n  absurd inputs: {loose} texts differ in their last digits", file=sys.stderr)
        finally:
            d.quit()


class JitlessPageTest(unittest.TestCase):
    """A browser with the JavaScript JIT blocked has no WebAssembly: the page
    runs the plain JavaScript engine with the same results."""

    def test_typical_case_with_the_javascript_engine(self):
        d = start_browser("en-US", extra=("--js-flags=--jitless",))
        try:
            self.assertEqual(d.execute_script("return typeof WebAssembly"), "undefined")
            self.assertEqual(d.execute_script("return document.body.dataset.engine"), "JavaScript")
            print(f"\n  time to ready (JavaScript engine, jitless): {ready_time(d):.0f} ms",
                  file=sys.stderr)
            set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20"})
            cells = d.execute_script("return [...document.querySelectorAll('#NormGrid tbody td')]"
                                     ".map((td) => td.textContent)")
            self.assertEqual(cells, TYPICAL_ROW)
            self.assertEqual(d.find_element(By.ID, "SBHEdit").get_attribute("value"), "1.99")
            d.find_element(By.ID, "HeartViewBut").click()
            d.find_element(By.ID, "ValueEdit0").send_keys("30")
            self.assertEqual(d.find_element(By.ID, "Mark0").text,
                             "\u26a0 outside the limits of 1 of 1 dataset")
        finally:
            d.quit()


def native_normvals():
    """The native command line the documents are compared with: $NORMVALS, or
    the native build's in the source tree."""
    path = pathlib.Path(os.environ.get("NORMVALS") or HERE.parent.parent / "build" / "cli" / "normvals")
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"no native normvals at {path} (build it, or set NORMVALS)")
    return path


def wait_for_download(folder, timeout=30):
    """The one file the browser saved into folder, once complete."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        files = [f for f in pathlib.Path(folder).iterdir() if not f.name.endswith(".crdownload")]
        if files and not any(f.name.endswith(".crdownload") for f in pathlib.Path(folder).iterdir()):
            if len(files) != 1:
                raise AssertionError(f"more than one download: {sorted(f.name for f in files)}")
            return files[0]
        time.sleep(0.1)
    raise AssertionError(f"no download within {timeout} s")


# What carries the time of the export in a package, by part: the properties'
# creation and modification times (UTC), and the closing line (local time).
TIME_STAMPS = {
    "docProps/core.xml": (re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"), 2),
    "word/document.xml": (re.compile(rb"(?<=Exported by normvals \d\.\d\.\d on )"
                                     rb"\d{4}-\d\d-\d\d at \d\d:\d\d(?= \(UTC)"), 1),
}


def package_parts(data):
    """A package's parts, in order, as (name, bytes with the time stamps
    blanked, the time stamps)."""
    parts = []
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            body = z.read(info)
            stamps = []
            if info.filename in TIME_STAMPS:
                pattern, count = TIME_STAMPS[info.filename]
                stamps = [m.decode() for m in pattern.findall(body)]
                if len(stamps) != count:
                    raise AssertionError(f"{info.filename}: {len(stamps)} time stamps, not {count}")
                body = pattern.sub(b"TIME", body)
            parts.append((info.filename, body, stamps))
    return parts


def batch_input(count, seed, comma=False):
    """A batch file of count cases (more physical lines) with bad lines of every
    kind: fields that are no number, negative or out of range, too few fields,
    a quote where none may be, a quote never closed, an id over two lines,
    bytes that are not UTF-8, implausible heights (warnings), blank lines, CR LF
    and LF endings, and a byte order mark. Reals with the decimal comma (then
    quoted) when comma is set."""
    rng = random.Random(seed)

    def real(low, high, decimals):
        whole, fraction = rng.randrange(low, high), rng.randrange(decimals)
        return b'"%d,%d"' % (whole, fraction) if comma else b"%d.%d" % (whole, fraction)

    out = [b"\xef\xbb\xbfid,years,months,days,sex,height,weight,parameter,value,fixed\r\n"]
    bad = [b"x", b"-3", b"1e400", b"0x10", b'"4,5"', b"\xff", b""]
    for i in range(count):
        f = [b"c%d" % i, b"%d" % rng.randrange(90), b"%d" % rng.randrange(12),
             b"%d" % rng.randrange(31), rng.choice([b"M", b"F", b"f"]),
             real(40, 200, 10), real(2, 120, 10), b"%d" % rng.randrange(9), real(3, 40, 100),
             rng.choice([b"1", b"0", b"no"])]
        kind = rng.randrange(60)
        if kind < 2:
            f[rng.randrange(1, 10)] = rng.choice(bad)
        elif kind == 2:
            f = f[:7]
        elif kind == 3:
            f[0] = b'"two\nlines %d"' % i
        elif kind == 4:
            f[0] = b'"never closed'
        elif kind == 5:
            f[0] = b'a"b'
        elif kind == 6:
            f[5] = b"300"
        elif kind == 7:
            f[0] = b'"id, ""quoted"" %d"' % i
        out.append(b",".join(f) + rng.choice([b"\n", b"\r\n"]))
        if kind == 8:
            out.append(b"  \n")
    return b"".join(out)


# A number as the batch writes it (round-trip digits, a decimal point).
BATCH_NUMBER = re.compile(rb"-?\d+(?:\.\d+)?(?:e[-+]?\d+)?")


def batch_difference(page, native):
    """None when the page's batch output equals the command line's; otherwise
    what differs. The bytes are the same but for the last bits of computed
    numbers: the native build computes in x87 extended precision where the
    engine has double precision (its long double functions are the double
    ones), so the round-trip digits of a number may differ where the two
    agree to 1e-12; every text, line and field around them is the same."""
    if page == native:
        return None
    page_lines, native_lines = page.split(b"\n"), native.split(b"\n")
    if len(page_lines) != len(native_lines):
        return f"{len(page_lines)} lines, not {len(native_lines)}"
    for n, (a, b) in enumerate(zip(page_lines, native_lines), 1):
        if a == b:
            continue
        if BATCH_NUMBER.split(a) != BATCH_NUMBER.split(b):
            return f"line {n}: {a[:300]!r} is not {b[:300]!r}"
        for x, y in zip(BATCH_NUMBER.findall(a), BATCH_NUMBER.findall(b)):
            u, v = float(x), float(y)
            if x != y and abs(u - v) > 1e-12 * max(abs(u), abs(v)):
                return f"line {n}: {x!r} is not {y!r}"
    return None


class BatchTest(unittest.TestCase):
    """The batch view evaluates a file in a worker and saves what `normvals
    batch FILE -o OUT` writes (see batch_difference), with either engine; its
    messages are the command line's standard error, byte for byte. Cancel
    stops a run and saves nothing; axe-core finds no violation in the view.
    The JavaScript engine without a JIT evaluates about 20 cases a second:
    it runs a smaller file to its end."""

    @classmethod
    def setUpClass(cls):
        cls.normvals = native_normvals()
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="normvals-batch-"))
        cls.input = cls.scratch / "cases.csv"
        cls.input.write_bytes(batch_input(100000, 7))
        cls.expected, cls.messages = cls.native(cls.input, [])
        cls.few = cls.scratch / "few.csv"
        cls.few.write_bytes(batch_input(300, 5))
        cls.few_expected, cls.few_messages = cls.native(cls.few, [])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    @classmethod
    def native(cls, path, options):
        out = cls.scratch / (path.stem + ".native")
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        r = subprocess.run([str(cls.normvals), "batch", str(path), "-o", str(out)] + options,
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 1:
            raise AssertionError(f"normvals batch: exit status {r.returncode}, not 1 (bad lines)")
        return out.read_bytes(), r.stderr

    def wait_for(self, d, state, timeout):
        WebDriverWait(d, timeout).until(
            lambda d: d.execute_script("return document.body.dataset.batch") == state)

    def saved(self, folder, link_id, d):
        """Clicks a link and returns the file it saves (moved out of folder)."""
        if link_id:
            d.find_element(By.ID, link_id).click()
        f = wait_for_download(folder, timeout=60)
        moved = self.scratch / (folder.name + "-" + f.name)
        f.rename(moved)
        return moved

    def run_and_compare(self, d, folder, label, name, expected, expected_messages):
        status = d.find_element(By.ID, "BatchStatus")
        self.wait_for(d, "done", 900)
        text = status.get_attribute("textContent")
        print(f"\n  batch of {name}, {label}: {text}", file=sys.stderr)
        self.assertRegex(text, r"^\d+ lines, [\d.]+ s: \d+ ok, \d+ no norm, [1-9]\d* failed$")
        result = self.saved(folder, None, d)  # saved on its own at the end
        self.assertEqual(result.name.split("-", 1)[1], name.replace(".csv", "-normvals.csv"))
        self.assertIsNone(batch_difference(result.read_bytes(), expected), label)
        messages = self.saved(folder, "BatchMessagesLink", d)
        self.assertEqual(messages.read_bytes(), expected_messages, label)
        shown = d.execute_script(
            "return [...document.querySelectorAll('#BatchMessages li')].map((li) => li.textContent)")
        self.assertEqual(shown, expected_messages.decode().split("\n")[:20])

    def test_webassembly_engine_equals_the_command_line(self):
        folder = self.scratch / "wasm"
        folder.mkdir()
        d = start_browser("de-DE", downloads=folder)
        try:
            d.set_script_timeout(60)
            self.assertEqual(d.execute_script("return document.body.dataset.engine"), "WebAssembly")
            d.find_element(By.ID, "BatchViewBut").click()
            self.assertFalse(d.find_element(By.ID, "Inputs").is_displayed())
            self.assertTrue(d.find_element(By.ID, "BatchFileEdit").is_displayed())
            self.assertEqual(axe_violations(d), [], "batch view, no file")
            # The options pass on: a decimal comma and JSON lines, the file
            # dropped onto the drop zone.
            small = batch_input(3000, 11, comma=True)
            small_path = self.scratch / "small.csv"
            small_path.write_bytes(small)
            expected, messages = self.native(small_path, ["--decimal-separator", ",",
                                                          "--format", "jsonl"])
            sep = d.find_element(By.ID, "BatchSepEdit")
            sep.clear()
            sep.send_keys("ab")
            Select(d.find_element(By.ID, "BatchFormatChb")).select_by_value("jsonl")
            drop = """
                const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
                const data = new DataTransfer();
                data.items.add(new File([bytes], "small.csv", { type: "text/csv" }));
                document.getElementById("BatchDrop").dispatchEvent(
                  new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));"""
            d.execute_script(drop, base64.b64encode(small).decode())
            WebDriverWait(d, 30).until(lambda d: d.find_element(By.ID, "BatchStatus").text
                                       .startswith("The decimal separator takes one ASCII"))
            sep.clear()
            sep.send_keys(",")
            d.find_element(By.ID, "BatchRunBut").click()
            self.wait_for(d, "done", 120)
            saved = self.saved(folder, None, d)
            self.assertEqual(saved.name.split("-", 1)[1], "small-normvals.jsonl")
            self.assertIsNone(batch_difference(saved.read_bytes(), expected),
                              "JSON lines with a decimal comma")
            self.assertEqual(self.saved(folder, "BatchMessagesLink", d).read_bytes(), messages)
            # 100,000 lines in CSV with the decimal point, chosen in the file
            # chooser.
            sep.clear()
            sep.send_keys(".")
            Select(d.find_element(By.ID, "BatchFormatChb")).select_by_value("csv")
            d.find_element(By.ID, "BatchFileEdit").send_keys(str(self.input))
            self.run_and_compare(d, folder, "WebAssembly", "cases.csv", self.expected,
                                 self.messages)
            self.assertEqual(axe_violations(d), [], "batch view, done")
        finally:
            d.quit()

    def test_workers_write_the_bytes_of_one_worker(self):
        """As many workers as the browser reports cores (forced here), each with
        a share of the cases: the file saved is byte for byte the one of a
        single worker, the messages too; the progress counts cases."""
        folder = self.scratch / "workers"
        folder.mkdir()
        d = start_browser("en-US", downloads=folder)
        try:
            d.find_element(By.ID, "BatchViewBut").click()
            saved = {}
            for cores in (1, 4, 3):
                d.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride",
                                  {"hardwareConcurrency": cores})
                d.find_element(By.ID, "BatchFileEdit").clear()
                d.find_element(By.ID, "BatchFileEdit").send_keys(str(self.input))
                progress = []
                while True:  # the state, the status and the bar at one moment
                    state, text, value = d.execute_script(
                        "return [document.body.dataset.batch,"
                        " document.getElementById('BatchStatus').textContent,"
                        " document.getElementById('BatchProgress').value]")
                    if state != "running":
                        break
                    progress.append((text, float(value)))
                    time.sleep(0.05)
                self.wait_for(d, "done", 600)
                self.assertEqual(d.execute_script("return document.body.dataset.batchWorkers"),
                                 str(cores))
                result = self.saved(folder, None, d).read_bytes()
                messages = self.saved(folder, "BatchMessagesLink", d).read_bytes()
                saved[cores] = (result, messages)
                # Cases done, never more than the file's 100,000, growing
                # with the bar; the bar below 1 until the end.
                done = [(int(t.split()[0]), v) for t, v in progress if re.match(r"^\d+ cases done", t)]
                # (The status is said at a calm rate: several readings of one
                # count beside a bar that moves on.)
                counts = [n for n, _ in done]
                self.assertEqual(counts, sorted(counts), f"{cores} workers: the count went back")
                self.assertTrue(all(n <= 100000 and v < 1 for n, v in done), done[-5:])
                print(f"\n  {cores} workers: {d.find_element(By.ID, 'BatchStatus').text}",
                      file=sys.stderr)
            self.assertIsNone(batch_difference(saved[1][0], self.expected))
            self.assertEqual(saved[1][1], self.messages)
            for cores in (4, 3):
                self.assertTrue(saved[cores][0] == saved[1][0], f"{cores} workers: other bytes")
                self.assertEqual(saved[cores][1], saved[1][1], f"{cores} workers: other messages")
        finally:
            d.quit()

    def test_without_web_workers_the_page_runs_the_batch_and_speaks_calmly(self):
        """A browser without Web Workers: the batch runs on the page itself, in
        pieces, says so, and saves the command line's bytes. The status line
        (a live region) changes at a calm rate, each tenth of the way or every
        5 seconds, not at every piece; the line count is right with and
        without a final line end, "1 line" for one."""
        folder = self.scratch / "noworkers"
        folder.mkdir()
        d = start_browser("en-US", wait=False, downloads=folder)
        try:
            d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.Worker;"})
            d.refresh()
            WebDriverWait(d, 60).until(
                lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            self.assertEqual(d.execute_script("return typeof Worker"), "undefined")
            d.find_element(By.ID, "BatchViewBut").click()
            note = d.find_element(By.ID, "BatchNote")
            self.assertTrue(note.is_displayed())
            self.assertIn("no Web Workers: a batch runs on this page itself", note.text)
            d.execute_script("""
                window.statusChanges = 0;
                new MutationObserver((list) => { window.statusChanges += list.length; }).observe(
                  document.getElementById('BatchStatus'),
                  {childList: true, characterData: true, subtree: true});""")
            started = time.monotonic()
            d.find_element(By.ID, "BatchFileEdit").send_keys(str(self.input))
            self.assertEqual(d.execute_script("return document.body.dataset.batchWorkers"), "page")
            # The page answers between the pieces: a field typed into meanwhile
            # evaluates.
            d.find_element(By.ID, "SingleViewBut").click()
            set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20"})
            self.assertEqual(d.execute_script("return document.body.dataset.batch"), "running")
            self.assertEqual(d.execute_script(
                "return [...document.querySelectorAll('#NormGrid tbody td')].map((td) => td.textContent)"),
                TYPICAL_ROW)
            d.find_element(By.ID, "BatchViewBut").click()
            self.run_and_compare(d, folder, "on the page, no workers", "cases.csv", self.expected,
                                 self.messages)
            seconds = time.monotonic() - started
            changes = d.execute_script("return window.statusChanges")
            print(f"\n  status changes: {changes} in {seconds:.1f} s", file=sys.stderr)
            self.assertLessEqual(changes, 2 + 10 + seconds / 5, "the status changed at every piece")
            status = d.find_element(By.ID, "BatchStatus")
            header = self.input.read_bytes().split(b"\n", 1)[0] + b"\n"
            case = b"c1,45,0,0,M,175,80,0,20,0"
            for content, lines in ((header, "1 line"), (header + case, "2 lines"),
                                   (header + case + b"\r\n", "2 lines"), (header + case + b"\n" + case, "3 lines")):
                path = self.scratch / f"lines-{len(content)}.csv"
                path.write_bytes(content)
                d.find_element(By.ID, "BatchFileEdit").send_keys(str(path))
                self.wait_for(d, "done", 60)
                self.assertTrue(status.text.startswith(lines + ", "), (content[-30:], status.text))
        finally:
            d.quit()

    def test_javascript_engine_jitless_equals_the_command_line_and_cancels(self):
        folder = self.scratch / "jitless"
        folder.mkdir()
        d = start_browser("en-US", extra=("--js-flags=--jitless",), downloads=folder)
        try:
            self.assertEqual(d.execute_script("return document.body.dataset.engine"), "JavaScript")
            d.find_element(By.ID, "BatchViewBut").click()
            d.find_element(By.ID, "BatchFileEdit").send_keys(str(self.input))
            # The page answers while the workers run: the count of cases done
            # and the progress bar move on; Cancel stops the run, nothing saved.
            status = d.find_element(By.ID, "BatchStatus")
            WebDriverWait(d, 60).until(lambda d: re.match(r"^\d+ cases done", status.text))
            first = int(status.text.split()[0])
            WebDriverWait(d, 60).until(lambda d: re.match(r"^\d+ cases done", status.text)
                                       and int(status.text.split()[0]) > first)
            self.assertGreater(float(d.find_element(By.ID, "BatchProgress").get_attribute("value")), 0)
            d.find_element(By.ID, "BatchCancelBut").click()
            self.assertRegex(status.text, r"^Cancelled \(\d+ cases done\); nothing was saved\.$")
            self.assertEqual(d.execute_script("return document.body.dataset.batch"), "idle")
            self.assertFalse(d.find_element(By.ID, "BatchResultLink").is_displayed())
            self.assertFalse(d.find_element(By.ID, "BatchCancelBut").is_displayed())
            time.sleep(1)
            self.assertEqual(list(folder.iterdir()), [], "a cancelled run saved a file")
            d.find_element(By.ID, "BatchFileEdit").send_keys(str(self.few))
            self.run_and_compare(d, folder, "JavaScript engine, jitless", "few.csv",
                                 self.few_expected, self.few_messages)
        finally:
            d.quit()


class DocumentTest(unittest.TestCase):
    """The Word documents the page downloads equal the command line's for the
    same inputs, part for part apart from the time of the export (the page
    stores the parts uncompressed, the native build deflates them)."""

    # (engine flags, language, page fields, the file saved (the whole heart's
    # is whole-heart.docx), the command line's arguments)
    CASES = [
        ((), "en-US",
         {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20",
          "CaseIdEdit": "S-123/26", "ExaminerEdit": "Dr. J\u00fcrgen M\u00fcller & <Co>"},
         "Aortic-valve-diameter-mm.docx",
         ["eval", "--parameter", "0", "--years", "45", "--sex", "M", "--height", "175",
          "--weight", "80", "--value", "20", "--case-id", "S-123/26",
          "--examiner", "Dr. J\u00fcrgen M\u00fcller & <Co>"]),
        # A German page: the decimal comma, a fixed heart, a child's age in
        # months and days, no heading.
        ((), "de-DE",
         {"AgyEdit": "", "AgmEdit": "7", "AgdEdit": "12", "SexChb": 1, "LsmEdit": "68,5",
          "WkgEdit": "7,9", "NormChb": 3, "ParEdit": "12,5", "FixpCmb": True},
         "Tricuspid-valve-diameter-mm.docx",
         ["eval", "--parameter", "3", "--months", "7", "--days", "12", "--sex", "F",
          "--height", "68,5", "--weight", "7,9", "--value", "12,5", "--fixed",
          "--decimal-separator", ","]),
        ((), "en-US",
         {"AgyEdit": "60", "SexChb": 1, "LsmEdit": "162", "WkgEdit": "71", "ValueEdit0": "30",
          "ValueEdit5": "14", "ValueEdit4": "420", "CaseIdEdit": "2026-0815",
          "ExaminerEdit": "A. Examiner"}, "whole-heart.docx",
         ["case", "--years", "60", "--sex", "F", "--height", "162", "--weight", "71",
          "--measure", "0=30", "--measure", "5=14", "--measure", "4=420",
          "--case-id", "2026-0815", "--examiner", "A. Examiner"]),
        # The aorta at three levels and the pulmonary trunk alone: fields 7, 9
        # and 11 are the ascending aorta, distal to the left subclavian artery
        # and at the diaphragm, 12 the pulmonary trunk.
        ((), "en-US",
         {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ValueEdit4": "420",
          "ValueEdit7": "40", "ValueEdit9": "30", "ValueEdit11": "20", "ValueEdit12": "30"},
         "whole-heart.docx",
         ["case", "--years", "45", "--sex", "M", "--height", "175", "--weight", "80",
          "--measure", "heart-mass=420", "--measure", "aorta@ascending=40",
          "--measure", "aorta@distal-subclavian=30", "--measure", "aorta@diaphragm=20",
          "--measure", "pulmonary-artery@trunk=30"]),
        # The JavaScript engine writes the same documents.
        (("--js-flags=--jitless",), "en-US",
         {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ParEdit": "20"},
         "Aortic-valve-diameter-mm.docx",
         ["eval", "--parameter", "0", "--years", "45", "--sex", "M", "--height", "175",
          "--weight", "80", "--value", "20"]),
        (("--js-flags=--jitless",), "en-US",
         {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80", "ValueEdit0": "20",
          "ValueEdit1": "29", "CaseIdEdit": "X 1"}, "whole-heart.docx",
         ["case", "--years", "45", "--sex", "M", "--height", "175", "--weight", "80",
          "--measure", "0=20", "--measure", "1=29", "--case-id", "X 1"]),
    ]

    @classmethod
    def setUpClass(cls):
        cls.normvals = native_normvals()
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="normvals-docx-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def download(self, extra, language, fields, whole_heart, folder):
        folder.mkdir()
        d = start_browser(language, extra=extra, downloads=folder)
        try:
            engine = "JavaScript" if extra else "WebAssembly"
            self.assertEqual(d.execute_script("return document.body.dataset.engine"), engine)
            if whole_heart:
                d.find_element(By.ID, "HeartViewBut").click()
            set_fields(d, fields)
            button = d.find_element(By.ID, "HeartWordBut" if whole_heart else "WordBut")
            self.assertTrue(button.is_displayed())
            other = d.find_element(By.ID, "WordBut" if whole_heart else "HeartWordBut")
            self.assertFalse(other.is_displayed())
            button.click()
            saved = wait_for_download(folder)
            self.assertEqual(d.find_element(By.ID, "Status").get_attribute("textContent"),
                             "Word document saved")
            return saved
        finally:
            d.quit()

    def native(self, args, path):
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        subprocess.run([str(self.normvals)] + args + ["--docx", str(path)], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        return path.read_bytes()

    def test_documents_equal_the_command_lines(self):
        for n, (extra, language, fields, file_name, args) in enumerate(self.CASES):
            whole_heart = file_name == "whole-heart.docx"
            with self.subTest(case=n, engine=extra, language=language, file=file_name):
                before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
                saved = self.download(extra, language, fields, whole_heart, self.scratch / f"page{n}")
                after = datetime.datetime.now(datetime.timezone.utc)
                self.assertEqual(saved.name, file_name)
                page = saved.read_bytes()
                native = self.native(args, self.scratch / f"native{n}.docx")
                page_parts, native_parts = package_parts(page), package_parts(native)
                self.assertEqual([p[0] for p in page_parts], [p[0] for p in native_parts])
                for (name, body, _), (_, native_body, _) in zip(page_parts, native_parts):
                    self.assertEqual(body.decode(), native_body.decode(), name)
                # The page's time of export is now.
                stamps = dict((p[0], p[2]) for p in page_parts)
                for stamp in stamps["docProps/core.xml"]:
                    at = datetime.datetime.strptime(stamp, "%Y-%m-%dT%H:%M:%SZ").replace(
                        tzinfo=datetime.timezone.utc)
                    self.assertTrue(before <= at <= after, f"{stamp} outside {before}..{after}")
                local = datetime.datetime.strptime(stamps["word/document.xml"][0], "%Y-%m-%d at %H:%M")
                self.assertLessEqual(abs(local - datetime.datetime.now()),
                                     datetime.timedelta(minutes=5))

    def test_no_document_of_numbers_that_cannot_be_shown(self):
        """As the command line writes none: the button is gone while a number
        is not finite, and back once it is."""
        d = start_browser("en-US")
        try:
            set_fields(d, {"AgyEdit": "45", "LsmEdit": "175", "WkgEdit": "80"})
            for view, button, fields, fixed in [
                    ("SingleViewBut", "WordBut", {"ParEdit": "1e308"}, {"ParEdit": "20"}),
                    ("HeartViewBut", "HeartWordBut", {"ValueEdit0": "20", "ValueEdit1": "1e308"},
                     {"ValueEdit1": "29"})]:
                with self.subTest(button=button, fields=fields):
                    d.find_element(By.ID, view).click()
                    set_fields(d, fields)
                    self.assertFalse(d.find_element(By.ID, button).is_displayed())
                    set_fields(d, fixed)
                    self.assertTrue(d.find_element(By.ID, button).is_displayed())
        finally:
            d.quit()

    def test_libreoffice_opens_the_whole_heart_document(self):
        saved = self.download((), "en-US", self.CASES[2][2], True, self.scratch / "office")
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{self.scratch}/profile",
                        "--convert-to", "pdf", "--outdir", str(self.scratch / "office"), str(saved)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        pdf = saved.with_suffix(".pdf")
        text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], check=True,
                              capture_output=True, text=True).stdout
        for expected in ("2026-0815", "A. Examiner", "Aortic valve diameter (mm): 30",
                         "Heart mass", "Normative database", "Exported by normvals"):
            self.assertIn(expected, text)


class LoaderTest(unittest.TestCase):
    """The loader parses in every browser; where the page cannot run it says
    what to use instead."""

    def page_text(self):
        return pathlib.Path(PAGE).read_text(encoding="utf-8")

    def test_loader_uses_only_old_syntax(self):
        scripts = re.findall(r"<script>([\s\S]*?)</script>", self.page_text())
        self.assertEqual(len(scripts), 1, "one script the browser runs itself: the loader")
        loader = re.sub(r'"(?:[^"\\]|\\.)*"', '""', re.sub(r"//[^\n]*", "", scripts[0]))
        for newer in ("??", "?.", "=>", "`", "let ", "const ", "class ", "async ", "..."):
            self.assertNotIn(newer, loader)

    def test_a_browser_that_cannot_run_the_page_is_told_what_to_use(self):
        html = self.page_text()
        # The page's script as a browser too old for its syntax sees it.
        broken = re.sub(r'(<script id="normvals-app"[^>]*>)[\s\S]*?(</script>)',
                        lambda m: m[1] + "const x = a ?? ;" + m[2], html)
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "old.html")
            pathlib.Path(page).write_text(broken, encoding="utf-8")
            d = start_browser("en-US", page=page, wait=False)
            try:
                WebDriverWait(d, 20).until(
                    lambda dr: dr.execute_script("return document.body.dataset.failed === 'true'"))
                notice = d.find_element(By.ID, "LoadNotice")
                self.assertTrue(notice.is_displayed())
                self.assertIn("cannot run in this browser", notice.text)
                self.assertIn("Microsoft Edge, Google Chrome or Mozilla Firefox", notice.text)
                self.assertNotIn("Loading", notice.text)
            finally:
                d.quit()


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
        # The chart is laid out for the width: no text smaller than 11 px.
        sizes = d.execute_script("""
            const svg = document.querySelector('#RowChart svg');
            const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
            return [...svg.querySelectorAll('text')].map((t) =>
              parseFloat(getComputedStyle(t).fontSize) * scale);""")
        self.assertGreaterEqual(min(sizes), 11)
        # The parameter list shows its longest item whole.
        cut = d.execute_script("""
            const list = document.getElementById('NormChb');
            const probe = document.createElement('span');
            probe.style.font = getComputedStyle(list).font;
            probe.style.whiteSpace = 'pre';
            document.body.appendChild(probe);
            let widest = 0;
            for (const o of list.options) { probe.textContent = o.text; widest = Math.max(widest, probe.getBoundingClientRect().width); }
            probe.remove();
            return [widest, list.clientWidth];""")
        self.assertLessEqual(cut[0] + 24, cut[1], "the widest item and the list's arrow")
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            d.save_screenshot(os.path.join(SHOTS, "phone-en-US.png"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PAGE = sys.argv[1]
    SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
    # Further arguments go to unittest: "-k reach" runs the tests so named.
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])
