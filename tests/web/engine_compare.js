// Runs the WebAssembly engine embedded in normvals.html on generated cases and
// compares every result with the native command line (normvals batch for all
// cases, normvals eval --format json for a sample): database order, kind and
// the five cell texts identical, M, SD, Z-score, % of norm and the body
// surface areas within 1e-12 relative, the read-out texts identical. For the
// sample also each row's basis paragraph (normvals eval --format table) and the
// SVG of its chart (normvals chart --row N) identical.
//
// The page reads its fields leniently, as the window does; the command line
// refuses a negative measured value and one whose results are not finite. Such
// cases are compared with the native rows for no measured value: the same
// rows, M and SD, and for a negative value no Z-score and no percentage.
//
// Texts are identical without exception for every realistic case (a measured
// value below 1e6). Beyond that a "#0.00" text can show digits beyond a
// double's precision (a value of 1e16 and more); there, and only where the two
// builds' numbers differ in their last bits, the texts must agree to the
// tolerance.
//
// Both engines the page carries run the same cases: the WebAssembly one and
// the plain JavaScript one that browsers without WebAssembly use.
//
//   node engine_compare.js NORMVALS_HTML NORMVALS_EXE [CASES_PER_SEPARATOR]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");

const [htmlPath, exePath, perSeparatorArg] = process.argv.slice(2);
if (!htmlPath || !exePath) {
  console.error("usage: node engine_compare.js NORMVALS_HTML NORMVALS_EXE [CASES_PER_SEPARATOR]");
  process.exit(2);
}
const casesPerSeparator = Number(perSeparatorArg || 6000);
const evalEvery = 50; // every 50th case also goes through normvals eval
const tolerance = 1e-12;
const realisticLimit = 1e6; // measured values below this are realistic
const chartsPerCase = 2; // charts compared per eval sample: its first rows

// The engines the page carries: the id of their script elements.
const engines = ["normvals-engine", "normvals-engine-js"];

// An engine exactly as the page embeds it.
function loadEngineFactory(file, id) {
  const html = fs.readFileSync(file, "utf8");
  const m = new RegExp('<script id="' + id + '"[^>]*>([\\s\\S]*?)<\\/script>').exec(html);
  if (!m) throw new Error(file + " has no script " + id);
  const moduleShim = { exports: {} };
  const factory = new Function("require", "module", "exports", "__dirname", "__filename",
    m[1] + "\nreturn createNormvalsEngine;");
  return factory(require, moduleShim, moduleShim.exports, path.dirname(file), file);
}

// A small deterministic generator (mulberry32), so that a failure repeats.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function makeGenerator(seed) {
  const r = rng(seed);
  const int = (lo, hi) => lo + Math.floor(r() * (hi - lo + 1));
  const pick = (list) => list[Math.floor(r() * list.length)];
  // A decimal text: whole digits, then 0 to 3 decimals after the separator, or
  // an exponent form; never through JavaScript's number formatting.
  const decimal = (lo, hi, sep) => {
    const whole = int(lo, hi);
    const form = r();
    if (form < 0.45) return String(whole);
    if (form < 0.9) {
      const places = int(1, 3);
      let frac = "";
      for (let i = 0; i < places; ++i) frac += String(int(0, 9));
      return whole + sep + frac;
    }
    if (form < 0.95) return whole + sep + String(int(0, 9)) + "e0";
    // 175 as 1.75e2
    const digits = String(whole);
    return digits[0] + (digits.length > 1 ? sep + digits.slice(1) : "") + "e" + (digits.length - 1);
  };
  const extremes = ["1e300", "1e-300", "123456789012345678901234567890", "0", "0" + "#" + "005",
    "99999999999999999", "-5", "1e308", "4" + "#" + "9e-324"];
  return (index, sep) => {
    const param = index % 9;
    const fixed = Math.floor(index / 9) % 2;
    const child = r() < 0.5;
    const c = { param, fixed, sex: r() < 0.5 ? "M" : "F" };
    if (child) {
      c.years = String(int(0, 17));
      c.months = r() < 0.6 ? String(int(0, 11)) : "";
      c.days = r() < 0.4 ? String(int(0, 30)) : "";
      if (r() < 0.1) c.years = "";
      const age = Number(c.years || 0);
      c.height = decimal(45 + age * 6, 60 + age * 8, sep);
      c.weight = decimal(2 + age * 2, 6 + age * 5, sep);
    } else {
      c.years = String(int(18, 95));
      c.months = r() < 0.2 ? String(int(0, 11)) : "";
      c.days = r() < 0.1 ? String(int(0, 30)) : "";
      c.height = decimal(140, 205, sep);
      c.weight = decimal(38, 150, sep);
    }
    if (r() < 0.04) c.height = "";
    if (r() < 0.04) c.weight = "";
    const v = r();
    if (v < 0.15) c.value = "";
    else if (v < 0.2) c.value = pick(extremes).replace("#", sep);
    else c.value = decimal(1, param === 4 ? 650 : 45, sep);
    return c;
  };
}

function csvField(s) {
  return /[",\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
}

function relativeDifference(a, b) {
  if (a === b) return 0;
  return Math.abs(a - b) / Math.max(Math.abs(a), Math.abs(b));
}

const failures = [];
let maxRelative = 0;
let rowsCompared = 0;
let numbersCompared = 0;
let identicalNumbers = 0;

function fail(where, what) {
  if (failures.length < 40) failures.push(where + ": " + what);
  else failures.length++;
}

// A native number (null for NaN or an infinity) against the engine's.
function compareNumber(where, name, native, web) {
  ++numbersCompared;
  if (native === null) {
    if (Number.isFinite(web)) fail(where, name + ": native null, web " + web);
    return;
  }
  if (!Number.isFinite(web)) {
    fail(where, name + ": native " + native + ", web " + web);
    return;
  }
  if (Object.is(native, web)) ++identicalNumbers;
  const d = relativeDifference(native, web);
  maxRelative = Math.max(maxRelative, d);
  if (d > tolerance) fail(where, name + ": native " + native + ", web " + web + " (relative " + d + ")");
}

function compareText(where, name, native, web) {
  if (native !== web) fail(where, name + ": native " + JSON.stringify(native) + ", web " + JSON.stringify(web));
}

// Equal doubles (native null stands for NaN or an infinity).
function sameNumber(native, web) {
  return native === null ? !Number.isFinite(web) : Object.is(native, web);
}

// A "#0.00" text (or "M ± SD") with more than 15 significant digits shows
// digits beyond a double's precision: there an ulp of difference between the
// two builds' numbers changes the text.
function beyondDoublePrecision(text) {
  return text.split(" \u00b1 ").some((t) => t.replace(/[^0-9]/g, "").replace(/^0+/, "").length > 15);
}

let wideTexts = 0;

// Texts of numbers: identical, except, for a measured value that is not
// realistic, a text beyond double precision whose numbers differ in their last
// bits, which must then agree to the tolerance.
function compareNumberText(where, name, native, web, sameNumbers, realistic) {
  if (native === web) return;
  if (realistic || sameNumbers || !beyondDoublePrecision(native) || !beyondDoublePrecision(web)) {
    compareText(where, name, native, web);
    return;
  }
  ++wideTexts;
  const a = native.split(" \u00b1 ");
  const b = web.split(" \u00b1 ");
  if (a.length !== b.length) {
    compareText(where, name, native, web);
    return;
  }
  a.forEach((t, i) => {
    const x = Number(t.replace(",", "."));
    const y = Number(b[i].replace(",", "."));
    if (!(relativeDifference(x, y) <= tolerance)) compareText(where, name, native, web);
  });
}

// The measured value a field text holds (0 for an empty text).
function measuredValue(text, sep) {
  const t = text.trim();
  return t === "" ? 0 : Number(t.replace(sep, "."));
}

function runNormvals(args) {
  const res = spawnSync(exePath, args, { encoding: "utf8", maxBuffer: 1 << 30 });
  if (res.error) throw res.error;
  return res;
}

(async () => {
  for (const id of engines) {
    console.log("engine " + id + ":");
    await createEngine(id);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});

async function createEngine(engineId) {
  // Each engine's counts on their own.
  failures.length = 0;
  maxRelative = rowsCompared = numbersCompared = identicalNumbers = wideTexts = 0;
  const m = await loadEngineFactory(htmlPath, engineId)();
  const web = {
    evaluate: m.cwrap("nv_evaluate", "number",
      ["string", "string", "string", "number", "string", "string", "string", "number", "number", "number"]),
    cell: m.cwrap("nv_cell", "string", ["number", "number"]),
    kind: m.cwrap("nv_kind", "number", ["number"]),
    number: m.cwrap("nv_number", "number", ["number", "number"]),
    bsaText: m.cwrap("nv_bsa_text", "string", ["number"]),
    bsaValue: m.cwrap("nv_bsa_value", "number", ["number"]),
    basis: m.cwrap("nv_row_basis", "string", ["number"]),
    chart: m.cwrap("nv_row_chart", "string", ["number"]),
    comparison: m.cwrap("nv_comparison_chart", "string", []),
  };
  // details: also each row's basis paragraph and chart.
  const evalWeb = (c, sep, details) => {
    const n = web.evaluate(c.years, c.months, c.days, c.sex === "M" ? 0 : 1, c.height, c.weight,
      c.value, c.param, c.fixed, sep.charCodeAt(0));
    const rows = [];
    for (let i = 0; i < n; ++i) {
      rows.push({
        kind: web.kind(i),
        cells: [0, 1, 2, 3, 4].map((col) => web.cell(i, col)),
        numbers: [0, 1, 2, 3].map((f) => web.number(i, f)),
        basis: details ? web.basis(i) : null,
        chart: details && i < chartsPerCase ? web.chart(i) : null,
      });
    }
    return { rows, bsa: [web.bsaValue(0), web.bsaValue(1)], bsaText: [web.bsaText(0), web.bsaText(1)],
      comparison: details ? web.comparison() : null };
  };

  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "normvals-web-"));
  // normvals batch over cases: the output lines of each case, by its index.
  const runBatch = (list, sep) => {
    const csv = ["id,years,months,days,sex,height,weight,parameter,value,fixed"].concat(list.map((c, i) =>
      [String(i), c.years, c.months, c.days, c.sex, c.height, c.weight, String(c.param), c.value,
        String(c.fixed)].map(csvField).join(","))).join("\r\n") + "\r\n";
    const input = path.join(tmp, "cases.csv");
    const output = path.join(tmp, "results.jsonl");
    fs.writeFileSync(input, csv);
    const res = runNormvals(["batch", input, "--format", "jsonl", "--decimal-separator", sep, "-o", output]);
    // Exit 1: some lines refused, each with its reason in its status.
    if (res.status !== 0 && res.status !== 1) throw new Error("normvals batch failed (" + res.status + "): " + res.stderr);
    const byId = new Map();
    for (const line of fs.readFileSync(output, "utf8").split("\n")) {
      if (!line) continue;
      const o = JSON.parse(line);
      if (!byId.has(o.id)) byId.set(o.id, []);
      byId.get(o.id).push(o);
    }
    return list.map((c, i) => byId.get(String(i)) || []);
  };

  let cases = 0;
  let evalCases = 0;
  let basisCompared = 0;
  let chartsCompared = 0;
  let comparisonsCompared = 0;
  let realisticCases = 0;
  let realisticNumbers = 0;
  let realisticIdentical = 0;
  let refusedNegative = 0;
  let refusedNotFinite = 0;
  const paramsSeen = new Set();
  const statesSeen = new Set();
  let children = 0;
  try {
    for (const [sep, seed] of [[".", 20240501], [",", 20240502]]) {
      const generate = makeGenerator(seed);
      const list = [];
      for (let i = 0; i < casesPerSeparator; ++i) list.push(generate(i, sep));
      const batchLines = runBatch(list, sep);
      const refused = []; // {c, i, w, negative}: cases the command line refuses

      list.forEach((c, i) => {
        const where = "separator '" + sep + "' case " + i + " " + JSON.stringify(c);
        const lines = batchLines[i];
        const w = evalWeb(c, sep, i % evalEvery === 0);
        const value = measuredValue(c.value, sep);
        const realistic = value < realisticLimit;
        ++cases;
        paramsSeen.add(c.param);
        statesSeen.add(c.fixed);
        if (Number(c.years || 0) < 18) ++children;
        if (lines.length === 1 && /^error: /.test(lines[0].status)) {
          // Refused by the strict reading: only for what the lenient one lets through.
          const negative = /^error: value ".*" is negative$/.test(lines[0].status);
          const notFinite = /is not a finite number/.test(lines[0].status) && !realistic;
          if (negative && value < 0) ++refusedNegative;
          else if (notFinite) ++refusedNotFinite;
          else fail(where, "native refused " + JSON.stringify(lines[0].status));
          refused.push({ c, i, w, negative });
          return;
        }
        if (lines.length === 0 || lines.some((l) => l.status !== "ok" && l.status !== "no norm")) {
          fail(where, "native batch line " + JSON.stringify(lines[0]));
          return;
        }
        if (realistic) ++realisticCases;
        compareNumber(where, "bsa_du_bois", lines[0].bsa_du_bois, w.bsa[0]);
        compareNumber(where, "bsa_haycock", lines[0].bsa_haycock, w.bsa[1]);
        const native = lines[0].status === "no norm" ? [] : lines;
        if (native.length !== w.rows.length) {
          fail(where, "native " + native.length + " rows, web " + w.rows.length);
          return;
        }
        native.forEach((n, r) => {
          const at = where + " row " + r;
          const wr = w.rows[r];
          ++rowsCompared;
          compareText(at, "database", n.database, wr.cells[0]);
          const same = ["m", "sd", "z", "pct"].map((k, f) => sameNumber(n[k], wr.numbers[f]));
          compareNumberText(at, "M ± SD", n.m_sd_text, wr.cells[1], same[0] && same[1], realistic);
          compareNumberText(at, "Z-score", n.z_text, wr.cells[2], same[2], realistic);
          compareNumberText(at, "% of norm", n.pct_text, wr.cells[3], same[3], realistic);
          compareText(at, "commentary", n.commentary, wr.cells[4]);
          if (n.kind !== wr.kind) fail(at, "kind: native " + n.kind + ", web " + wr.kind);
          ["m", "sd", "z", "pct"].forEach((k, f) => compareNumber(at, k, n[k], wr.numbers[f]));
          if (realistic) {
            realisticNumbers += 4;
            realisticIdentical += same.filter((x) => x).length;
          }
        });

        if (i % evalEvery !== 0) return;
        // The same case through normvals eval: read-out texts and the cells array.
        ++evalCases;
        const args = ["eval", "--format", "json", "--decimal-separator", sep, "--parameter", String(c.param),
          "--sex", c.sex];
        for (const [opt, text] of [["years", c.years], ["months", c.months], ["days", c.days],
          ["height", c.height], ["weight", c.weight], ["value", c.value]]) {
          if (text !== "") args.push("--" + opt + "=" + text);
        }
        if (c.fixed) args.push("--fixed");
        const ev = runNormvals(args);
        if (ev.status !== 0) {
          fail(where, "normvals eval failed (" + ev.status + "): " + ev.stderr);
          return;
        }
        const e = JSON.parse(ev.stdout);
        compareText(where, "du_bois_text", e.bsa.du_bois_text, w.bsaText[0]);
        compareText(where, "haycock_text", e.bsa.haycock_text, w.bsaText[1]);
        if (e.rows.length !== w.rows.length) {
          fail(where, "eval: native " + e.rows.length + " rows, web " + w.rows.length);
          return;
        }
        e.rows.forEach((n, r) => {
          for (let col = 0; col < 5; ++col) compareText(where + " eval row " + r, "cell " + col, n.cells[col], w.rows[r].cells[col]);
        });
        // The basis paragraphs: the table prints each, wrapped and indented, under its row.
        const table = runNormvals(args.map((a) => (a === "json" ? "table" : a)));
        if (table.status !== 0) {
          fail(where, "normvals eval --format table failed (" + table.status + "): " + table.stderr);
          return;
        }
        const paragraphs = [];
        for (const line of table.stdout.split("\n")) {
          if (line.startsWith("    ") && paragraphs.length) paragraphs[paragraphs.length - 1].push(line.trim());
          else if (paragraphs.length < w.rows.length && w.rows[paragraphs.length] && line.startsWith(w.rows[paragraphs.length].cells[0]))
            paragraphs.push([]);
        }
        if (paragraphs.length !== w.rows.length) {
          fail(where, "eval table: " + paragraphs.length + " rows found, web " + w.rows.length);
          return;
        }
        paragraphs.forEach((p, r) => {
          ++basisCompared;
          compareText(where + " row " + r, "basis", p.join(" "), w.rows[r].basis);
        });
        // The datasets compared (eval --chart), byte for byte.
        const svgPath = path.join(tmp, "compared.svg");
        const cmp = runNormvals(args.concat(["--chart", svgPath]));
        if (cmp.status !== 0) {
          fail(where, "normvals eval --chart failed (" + cmp.status + "): " + cmp.stderr);
        } else {
          ++comparisonsCompared;
          const native = fs.readFileSync(svgPath, "utf8");
          if (native !== w.comparison) {
            const at = [...native].findIndex((x, k) => x !== w.comparison[k]);
            fail(where, "datasets compared differ at character " + at + ": native " +
              JSON.stringify(native.slice(Math.max(at - 40, 0), at + 40)) + ", web " +
              JSON.stringify(w.comparison.slice(Math.max(at - 40, 0), at + 40)));
          }
        }
        // The charts of the first rows, byte for byte.
        w.rows.slice(0, chartsPerCase).forEach((wr, r) => {
          const ch = runNormvals(["chart", "--row", String(r)].concat(args.slice(3)));
          if (ch.status !== 0) {
            fail(where + " row " + r, "normvals chart failed (" + ch.status + "): " + ch.stderr);
            return;
          }
          ++chartsCompared;
          if (ch.stdout !== wr.chart) {
            const at = [...ch.stdout].findIndex((x, k) => x !== wr.chart[k]);
            fail(where + " row " + r, "chart differs at character " + at + ": native " +
              JSON.stringify(ch.stdout.slice(Math.max(at - 40, 0), at + 40)) + ", web " +
              JSON.stringify(wr.chart.slice(Math.max(at - 40, 0), at + 40)));
          }
        });
      });

      // The refused cases against the native rows for no measured value.
      const withoutValue = runBatch(refused.map(({ c }) => Object.assign({}, c, { value: "" })), sep);
      refused.forEach(({ c, i, w, negative }, k) => {
        const where = "separator '" + sep + "' refused case " + i + " " + JSON.stringify(c);
        const lines = withoutValue[k];
        const native = lines.length && lines[0].status === "ok" ? lines : [];
        if (lines.length === 0 || lines.some((l) => l.status !== "ok" && l.status !== "no norm")) {
          fail(where, "native batch line without a value " + JSON.stringify(lines[0]));
          return;
        }
        if (native.length !== w.rows.length) {
          fail(where, "native " + native.length + " rows without a value, web " + w.rows.length);
          return;
        }
        native.forEach((n, r) => {
          const at = where + " row " + r;
          const wr = w.rows[r];
          compareText(at, "database", n.database, wr.cells[0]);
          compareText(at, "M ± SD", n.m_sd_text, wr.cells[1]);
          compareText(at, "commentary", n.commentary, wr.cells[4]);
          compareNumber(at, "m", n.m, wr.numbers[0]);
          compareNumber(at, "sd", n.sd, wr.numbers[1]);
          if (negative) {
            // No Z-score and no percentage for a negative value, as the grid shows it.
            compareText(at, "Z-score", "", wr.cells[2]);
            compareText(at, "% of norm", "", wr.cells[3]);
          }
        });
      });
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }

  // The generator must cover what the comparison claims.
  if (paramsSeen.size !== 9) fail("coverage", "parameters seen: " + [...paramsSeen]);
  if (statesSeen.size !== 2) fail("coverage", "preparation states seen: " + [...statesSeen]);
  if (children === 0 || children === cases) fail("coverage", children + " children of " + cases + " cases");
  if (rowsCompared < cases / 4) fail("coverage", "only " + rowsCompared + " rows for " + cases + " cases");
  if (basisCompared < evalCases / 2 || chartsCompared < evalCases / 2 ||
      comparisonsCompared < evalCases / 2)
    fail("coverage", basisCompared + " basis paragraphs and " + chartsCompared + " charts for " + evalCases + " eval samples");
  if (refusedNegative === 0 || refusedNotFinite === 0)
    fail("coverage", "refused natively: " + refusedNegative + " negative, " + refusedNotFinite + " not finite");

  console.log("cases: " + cases + " (" + children + " children, separators '.' and ','), rows: " +
    rowsCompared + ", numbers: " + numbersCompared + ", eval samples: " + evalCases +
    " (basis paragraphs: " + basisCompared + ", charts: " + chartsCompared +
    ", datasets compared: " + comparisonsCompared + ")");
  console.log("realistic cases (measured value below " + realisticLimit + "): " + realisticCases +
    ", every text identical; their numbers bit-identical: " + realisticIdentical + " of " + realisticNumbers);
  console.log("texts beyond double precision (measured values of 1e16 and more) that differ in " +
    "digits beyond it: " + wideTexts + "; numbers bit-identical: " + identicalNumbers + " of " + numbersCompared);
  console.log("refused by the command line, compared without the value: " + refusedNegative +
    " negative, " + refusedNotFinite + " with results that are not finite");
  console.log("max relative difference: " + maxRelative.toExponential(3) + " (limit " + tolerance + ")");
  if (failures.length) {
    console.log(failures.length + " differences; the first:");
    for (const f of failures.slice(0, 40)) if (f) console.log("  " + f);
    console.log("0 passed, 1 failed (" + engineId + ")");
    process.exit(1);
  }
  console.log("1 passed, 0 failed (" + engineId + ")");
}
