// The page: reads the fields on every change, runs the evaluation in the
// engine (WebAssembly, or the same engine as plain JavaScript) and shows the
// read-outs and the grids. Started by the loader through normvalsStart.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);

  // The engine's entry points (web/bindings.cpp).
  function wrapEngine(m) {
    const s = "string";
    const n = "number";
    return {
      constants: m.cwrap("nv_constants", s, []),
      fieldNames: m.cwrap("nv_field_names", s, []),
      kindColour: m.cwrap("nv_kind_colour", s, [n]),
      separatorOf: m.cwrap("nv_separator_of", n, [n]),
      filterKey: m.cwrap("nv_filter_key", n, [n, n, s, s, n]),
      pastedText: m.cwrap("nv_pasted_text", s, [s, n, s, s, n, n]),
      pasteRefused: m.cwrap("nv_paste_refused", s, [s, s]),
      evaluate: m.cwrap("nv_evaluate", n, [s, s, s, n, s, s, s, n, n, n]),
      cell: m.cwrap("nv_cell", s, [n, n]),
      kind: m.cwrap("nv_kind", n, [n]),
      outsideLimits: m.cwrap("nv_outside_limits", n, [n]),
      findingWords: m.cwrap("nv_finding_words", s, []),
      entry: m.cwrap("nv_entry", n, [n]),
      entryLabel: m.cwrap("nv_entry_label", s, [n]),
      problem: m.cwrap("nv_problem", s, []),
      warnings: m.cwrap("nv_warnings", s, []),
      missingResultLine: m.cwrap("nv_missing_result_line", s, []),
      fieldMaxLength: m.cwrap("nv_field_max_length", n, [n]),
      caseEvaluate: m.cwrap("nv_case_evaluate", n, [s, s, s, n, s, s, n, n, s]),
      caseEvaluateMeasure: m.cwrap("nv_case_evaluate_measure", n,
        [s, s, s, n, s, s, n, n, n, s]),
      caseMeasureCount: m.cwrap("nv_case_measure_count", n, []),
      caseMeasureLabel: m.cwrap("nv_case_measure_label", s, [n]),
      caseMeasureText: m.cwrap("nv_case_measure_text", s, [n]),
      caseMeasureHeading: m.cwrap("nv_case_measure_heading", s, [n]),
      caseRowCount: m.cwrap("nv_case_row_count", n, [n]),
      caseCell: m.cwrap("nv_case_cell", s, [n, n, n]),
      caseKind: m.cwrap("nv_case_kind", n, [n, n]),
      caseOutsideLimits: m.cwrap("nv_case_outside_limits", n, [n, n]),
      caseRowBasis: m.cwrap("nv_case_row_basis", s, [n, n]),
      caseMark: m.cwrap("nv_case_mark", s, [n]),
      caseProblem: m.cwrap("nv_case_problem", s, [n]),
      caseEmptyLine: m.cwrap("nv_case_empty_line", s, [n]),
      caseMissingResultLine: m.cwrap("nv_case_missing_result_line", s, [n]),
      casePatientText: m.cwrap("nv_case_patient_text", s, []),
      bsaText: m.cwrap("nv_bsa_text", s, [n]),
      parameterCount: m.cwrap("nv_parameter_count", n, []),
      parameterText: m.cwrap("nv_parameter_text", s, [n]),
      emptyLine: m.cwrap("nv_empty_line", s, []),
      columnCount: m.cwrap("nv_column_count", n, []),
      caption: m.cwrap("nv_caption", s, [n]),
      columnWraps: m.cwrap("nv_column_wraps", n, [n]),
      columnCentred: m.cwrap("nv_column_centred", n, [n]),
      columnClass: m.cwrap("nv_column_class", s, [n]),
      columnWidth: m.cwrap("nv_column_width", n, [n]),
      fitColumns: m.cwrap("nv_fit_columns", s, [n, s]),
      legend: m.cwrap("nv_legend", s, [n]),
      report: m.cwrap("nv_report", s, []),
      reportRowCount: m.cwrap("nv_report_row_count", n, []),
      reportCell: m.cwrap("nv_report_cell", s, [n, n]),
      reportNote: m.cwrap("nv_report_note", s, [n, n]),
      rowBasis: m.cwrap("nv_row_basis", s, [n]),
      rowChart: m.cwrap("nv_row_chart", s, [n]),
      rowChartAt: m.cwrap("nv_row_chart_at", s, [n, n]),
      comparisonChart: m.cwrap("nv_comparison_chart", s, []),
      profileChart: m.cwrap("nv_profile_chart", s, []),
      rowValuesAtZ: m.cwrap("nv_row_values_at_z", s, [n]),
      batchColumns: m.cwrap("nv_batch_columns", s, []),
      batchOutcome: m.cwrap("nv_batch_outcome", s, [n, n, n, n]),
      labelProblem: (kind, text) => {
        const bytes = labelBytes(text);
        return m.cwrap("nv_label_problem", s, [n, "array", n])(kind, bytes, bytes.length - 1);
      },
    };
  }

  // The document writer's entry points, present when the engine carries the
  // writer: nv_document(WholeHeart, CaseId, Examiner) writes the .docx of the
  // last single evaluation (0) or of the whole heart (1) and returns its bytes'
  // address in the engine's memory, 0 on failure (a refused case number or
  // examiner too); nv_document_size() their count; nv_document_error() why it
  // failed. The two texts go as bytes with their counts, so that the engine's
  // text rule sees every character (a NUL, a lone surrogate) as typed.
  function wrapDocument(m) {
    if (typeof m._nv_document !== "function" || !m.HEAPU8) return null;
    const write = m.cwrap("nv_document", "number", ["number", "array", "number", "array", "number"]);
    return {
      write: (wholeHeart, caseId, examiner) => {
        const c = labelBytes(caseId), e = labelBytes(examiner);
        return write(wholeHeart, c, c.length - 1, e, e.length - 1);
      },
      size: m.cwrap("nv_document_size", "number", []),
      error: m.cwrap("nv_document_error", "string", []),
      bytes: (at, size) => m.HEAPU8.slice(at, at + size),
    };
  }

  // UTF-8 of a field's text, a lone surrogate in its three-byte form (which
  // TextEncoder would replace); one byte more, never read, so that an empty
  // text still has an address.
  function labelBytes(text) {
    const out = [];
    for (let i = 0; i < text.length; ++i) {
      let c = text.charCodeAt(i);
      if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
        const d = text.charCodeAt(i + 1);
        if (d >= 0xdc00 && d <= 0xdfff) {
          c = 0x10000 + ((c - 0xd800) << 10) + (d - 0xdc00);
          ++i;
        }
      }
      if (c < 0x80) out.push(c);
      else if (c < 0x800) out.push(0xc0 | (c >> 6), 0x80 | (c & 63));
      else if (c < 0x10000) out.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
      else out.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
    }
    const bytes = new Uint8Array(out.length + 1);
    bytes.set(out);
    return bytes;
  }

  let writer = null;
  let engine = null;
  let engineModule = null; // the engine's module: the batch on the page runs in it
  // The named constants of the engine's interface (nv_constants in web/bindings.h).
  let K = null;
  let engineName = "";
  let findingWords = ""; // after a Z-score outside the limits in a row's name
  let engineSourceId = ""; // the script element holding the engine's text
  let separator = ".";
  let rows = []; // the last evaluation: {kind, cells[], basis, bold, entry}
  let columns = []; // {caption, className}: the column table, in grid order
  let currentRow = 0;
  let currentEntry = -1; // the catalogue entry (dataset) the details show

  const ageEdits = ["AgyEdit", "AgmEdit", "AgdEdit"];
  const numberEdits = ["LsmEdit", "WkgEdit", "SBDEdit", "SBHEdit", "ParEdit"];
  // The fields the engine names (nv_field_names), in its order; each keeps its
  // name in data-name for the page's own messages.
  const namedEdits = ["AgyEdit", "AgmEdit", "AgdEdit", "LsmEdit", "WkgEdit", "ParEdit"];

  // The decimal separator of the browser's language, by the engine's rule.
  function readSeparator() {
    let mark = ".";
    try {
      const parts = new Intl.NumberFormat(navigator.language || "en").formatToParts(1.5);
      const part = parts.find((p) => p.type === "decimal");
      if (part && part.value.length === 1) mark = part.value;
    } catch (e) {
      mark = ".";
    }
    return String.fromCharCode(engine.separatorOf(mark.charCodeAt(0)));
  }

  // The keystroke filter: typed text passes through the engine character by
  // character; what it swallows is not inserted, "," and "." become the
  // separator. A paste or a drop goes by the engine's paste rule: whole
  // (blanks around it aside) and within the field's length, or nothing of it
  // is inserted: a cut text would be another number.
  // The engine judges the text as it will be: el.value with its part selected
  // replaced.
  function filtered(el, selected, text) {
    const isAge = ageEdits.includes(el.id) ? 1 : 0;
    let out = "";
    for (const ch of text) {
      const code = engine.filterKey(ch.codePointAt(0), isAge, el.value + out, selected,
        separator.charCodeAt(0));
      if (code) out += String.fromCharCode(code);
      else out += "\u0000";
    }
    return out;
  }

  function onBeforeInput(e) {
    const typed = e.inputType === "insertText";
    const pasted = e.inputType === "insertFromPaste" || e.inputType === "insertFromDrop" ||
      e.inputType === "insertReplacementText";
    if ((!typed && !pasted) || e.isComposing) return;
    const el = e.target;
    let data = e.data;
    if (data == null && e.dataTransfer) data = e.dataTransfer.getData("text/plain");
    if (data == null) return;
    const original = data;
    const start = el.selectionStart === null ? el.value.length : el.selectionStart;
    const end = el.selectionEnd === null ? start : el.selectionEnd;
    const rest = el.value.slice(0, start) + el.value.slice(end);
    if (pasted) {
      e.preventDefault();
      const isAge = ageEdits.includes(el.id) ? 1 : 0;
      const pastedIn = engine.pastedText(data, isAge, el.value, el.value.slice(start, end),
        el.maxLength > 0 ? el.maxLength : 0, separator.charCodeAt(0));
      if (!pastedIn) {
        // Said where the warnings show, in either view, until the next change.
        $("PasteLine").textContent = engine.pasteRefused(el.dataset.name || "this field", data);
        return;
      }
      el.setRangeText(pastedIn, start, end, "end");
      el.dispatchEvent(new Event("input", { bubbles: true }));
      return;
    }
    let out = filtered(el, el.value.slice(start, end), data);
    if (typed) out = out.replace(/\u0000/g, "");
    const room = el.maxLength > 0 ? el.maxLength - rest.length : Infinity;
    if (out === original && out.length <= room) return;
    e.preventDefault();
    out = out.slice(0, Math.max(room, 0));
    if (!out) return;
    el.setRangeText(out, start, end, "end");
    el.dispatchEvent(new Event("input", { bubbles: true }));
  }

  // Enter moves to the next field, in the order of the page; from the check box
  // back to the first age field.
  function onKeyDown(e) {
    if (e.key !== "Enter" || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    const fields = Array.from(document.querySelectorAll("#Inputs input, #Inputs select, #WholeHeart input"))
      .filter((el) => el.offsetParent !== null);
    const at = fields.indexOf(e.target);
    const next = e.target.id === "FixpCmb" ? fields[0] : fields[(at + 1) % fields.length];
    next.focus();
    if (next.select && next.type !== "checkbox") next.select();
  }

  function fieldTexts() {
    return {
      years: $("AgyEdit").value,
      months: $("AgmEdit").value,
      days: $("AgdEdit").value,
      sexIndex: $("SexChb").selectedIndex,
      height: $("LsmEdit").value,
      weight: $("WkgEdit").value,
      value: $("ParEdit").value,
      param: $("NormChb").selectedIndex,
      fixed: $("FixpCmb").checked,
    };
  }

  function showLine(id, text) {
    $(id).textContent = text;
    $(id).hidden = !text;
  }

  // One evaluation pass, then the read-outs, the grid and the buttons.
  function recompute() {
    $("PasteLine").textContent = ""; // a refused paste is said until the next change
    $("HeartFixpCmb").checked = $("FixpCmb").checked;
    const f = fieldTexts();
    const count = engine.evaluate(f.years, f.months, f.days, f.sexIndex, f.height, f.weight,
      f.value, f.param, f.fixed ? 1 : 0, separator.charCodeAt(0));
    // Numbers that are not finite are refused, as the command line refuses them.
    const problem = engine.problem();
    $("SBDEdit").value = problem ? "" : engine.bsaText(K.readout.duBois);
    $("SBHEdit").value = problem ? "" : engine.bsaText(K.readout.haycock);
    rows = [];
    for (let r = 0; !problem && r < count; ++r) {
      const cells = [];
      for (let c = 0; c < columns.length; ++c) cells.push(engine.cell(r, c));
      rows.push({ kind: engine.kind(r), cells, basis: engine.rowBasis(r),
        bold: engine.outsideLimits(r) === 1, entry: engine.entry(r) });
    }
    // The details follow their dataset, not the row number.
    const found = rows.findIndex((row) => row.entry === currentEntry);
    if (found >= 0) currentRow = found;
    else if (currentRow >= rows.length) currentRow = Math.max(rows.length - 1, 0);
    showRows($("NormGrid"), rows, currentRow);
    showDetails();
    showStripChart($("ComparisonChart"), rows.length > 0 ? engine.comparisonChart() : "");
    const empty = problem || engine.emptyLine();
    showLine("EmptyLine", rows.length > 0 ? "" : empty);
    const missing = rows.length > 0 ? engine.missingResultLine() : "";
    showLine("MissingLine", missing);
    showWarnings(engine.warnings());
    $("CopyBut").hidden = $("PrintBut").hidden = rows.length === 0;
    $("WordBut").hidden = !writer || rows.length === 0;
    showPrintedReport();
    $("Status").textContent = rows.length === 0 ? empty
      : (rows.length === 1 ? "1 row of normal values" : rows.length + " rows of normal values") +
        (missing ? ". " + missing : "");
    if (!$("WholeHeart").hidden) recomputeHeart();
  }

  // The command line's plausibility warnings, one a line (none while no field
  // of the patient is filled).
  function showWarnings(text) {
    const lines = text.split("\n").filter((l) => l);
    $("Warnings").textContent = lines.map((l) => "Warning: " + l + ".").join(" ");
  }

  // A row's accessible name: its dataset and its numbers, each after its
  // caption ("S.B.Capps et al., 2000: M ± SD 22.60 ± 1.70, Z-score -1.53, ...");
  // a Z-score outside the normal limits is followed by the finding's words,
  // as the window's grid says it; the commentary stays in its cell and the
  // basis is the description.
  function rowName(row) {
    const numbers = row.cells.map((text, c) => ({ text, column: columns[c] }))
      .filter((x, c) => c > 0 && x.text && !x.column.wraps)
      .map((x) => x.column.caption + " " + x.text +
        (row.bold && x.column.role === "z-score" ? ", " + findingWords : ""));
    return row.cells[0] + (numbers.length ? ": " + numbers.join(", ") : "");
  }

  // Fills a grid's body with rows: the kind's colour, the current row
  // (selected, the grid's active descendant), the Z-scores outside the normal
  // limits in bold; each row named by its cells, its basis as its
  // description. The columns are fitted to the new texts.
  function showRows(table, list, current) {
    const body = table.tBodies[0];
    const fresh = document.createElement("tbody");
    list.forEach((row, r) => {
      const tr = document.createElement("tr");
      tr.className = "kind-" + row.kind + (r === current ? " current" : "");
      tr.setAttribute("aria-selected", r === current ? "true" : "false");
      tr.id = table.id + "Row" + r;
      if (table.id === "NormGrid") tr.id = "NormRow" + r;
      tr.title = row.basis; // the window's tooltip
      tr.setAttribute("aria-label", rowName(row));
      row.cells.forEach((text, c) => {
        const td = document.createElement("td");
        td.className = columns[c].className + (row.bold && columns[c].role === "z-score" ? " outside" : "");
        td.dataset.caption = columns[c].caption;
        td.textContent = text;
        tr.appendChild(td);
      });
      fresh.appendChild(tr);
    });
    body.replaceWith(fresh);
    markCurrentRow(table, current);
    fitGrid(table);
  }

  // The current row of a grid: selected, the grid's active descendant.
  function markCurrentRow(table, r) {
    Array.from(table.tBodies[0].rows).forEach((tr, i) => {
      tr.classList.toggle("current", i === r);
      tr.setAttribute("aria-selected", i === r ? "true" : "false");
    });
    const tr = table.tBodies[0].rows[r];
    if (tr) table.setAttribute("aria-activedescendant", tr.id);
    else table.removeAttribute("aria-activedescendant");
  }

  function setCurrentRow(r) {
    if (r < 0 || r >= rows.length || r === currentRow) return;
    currentRow = r;
    currentEntry = rows[r].entry;
    markCurrentRow($("NormGrid"), r);
    showDetails();
  }

  let chartUrl = null;

  // The details of the current row, as the window's details window shows them:
  // the basis paragraph and the chart. They follow the grid as the fields
  // change; the chart is drawn only while the details are open.
  function showDetails() {
    const panel = $("RowDetails");
    panel.hidden = rows.length === 0;
    if (panel.hidden) return;
    // The dataset the details show gives no row for these inputs: they say so.
    const gone = currentEntry >= 0 && rows.every((row) => row.entry !== currentEntry);
    const label = gone ? engine.entryLabel(currentEntry) : rows[currentRow].cells[0];
    $("RowDetailsTitle").textContent = "Row details: " + label;
    showLine("RowGone", gone ? label + " gives no row for these inputs." : "");
    $("RowBasis").hidden = $("RowChart").hidden = $("SaveChart").hidden = gone;
    if (gone) $("RowValuesAtZ").hidden = $("RowValuesAtZReason").hidden = true;
    if (gone || !panel.open) return;
    const row = rows[currentRow];
    $("RowBasis").textContent = row.basis;
    showValuesAtZ(engine.rowValuesAtZ(currentRow));
    const figure = $("RowChart");
    // Laid out for the figure's width: on a narrow screen the chart keeps its
    // text size instead of being scaled down.
    const svg = engine.rowChartAt(currentRow, figure.clientWidth || 640);
    // The engine's own SVG document, its texts escaped by the renderer; its
    // title and description name it for screen readers.
    figure.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, "");
    if (chartUrl) URL.revokeObjectURL(chartUrl);
    chartUrl = svg ? URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" })) : null;
    const save = $("SaveChart");
    save.hidden = !svg;
    save.href = chartUrl || "#";
    save.download = (row.cells[0].replace(/[^A-Za-z0-9]+/g, "-").replace(/^-|-$/g, "") || "chart") + ".svg";
  }

  // A chart of many rows as a picture whose text alternative is the chart's
  // own description: every number it shows.
  function showStripChart(figure, svg) {
    const url = svg ? URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" })) : "";
    const old = figure.querySelector("img");
    if (old && old.src.startsWith("blob:")) URL.revokeObjectURL(old.src);
    figure.hidden = !svg;
    if (!svg) { figure.textContent = ""; return; }
    const doc = new DOMParser().parseFromString(svg, "image/svg+xml");
    const img = old || document.createElement("img");
    img.alt = (doc.querySelector("desc") || {}).textContent || "";
    img.src = url;
    if (!old) figure.appendChild(img);
  }

  // The row's values at Z = -3 ... +3 under the paragraph, or why there are none.
  function showValuesAtZ(text) {
    const table = $("RowValuesAtZ");
    const why = text.startsWith("!") ? text.slice(1) : "";
    showLine("RowValuesAtZReason", why ? "No values at Z-scores: " + why + "." : "");
    table.hidden = why !== "" || text === "";
    if (table.hidden) return;
    const pairs = text.trimEnd().split("\n").map((line) => line.split("\t"));
    const heads = $("RowValuesAtZHeads");
    const values = $("RowValuesAtZValues");
    heads.replaceChildren(th("Z-score"), ...pairs.map(([z]) => th(z)));
    values.replaceChildren(th("Value"), ...pairs.map(([, v]) => td(v)));
  }
  function th(text) {
    const cell = document.createElement("th");
    cell.textContent = text;
    return cell;
  }
  function td(text) {
    const cell = document.createElement("td");
    cell.textContent = text;
    return cell;
  }

  function openDetails() {
    if (rows.length === 0) return;
    currentEntry = rows[currentRow].entry;
    $("RowDetails").open = true;
    showDetails();
  }

  // The export of the last evaluation, as the window assembles it: the patient
  // header's lines and the cell texts of every row.
  function report() {
    const lines = engine.report().split("\r\n");
    if (lines[lines.length - 1] === "") lines.pop();
    const cells = [];
    for (let r = 0; r < engine.reportRowCount(); ++r) {
      const row = [];
      for (let c = 0; c < columns.length; ++c) row.push(engine.reportCell(r, c));
      cells.push(row);
    }
    const notes = [];
    for (let r = 0; r < cells.length; ++r) notes.push({ label: engine.reportNote(r, K.notePart.label), text: engine.reportNote(r, K.notePart.text) });
    return { lines, cells, notes };
  }

  // The header and the notes of the printed page, around the grid.
  function showPrintedReport() {
    const { lines, notes } = report();
    $("PrintHeader").textContent = lines.join("\n");
    $("PrintProgram").textContent = programLine();
    const box = $("PrintNotes");
    box.replaceChildren(...notes.map((n) => {
      const p = document.createElement("p");
      const b = document.createElement("b");
      b.textContent = n.label + ": ";
      p.append(b, n.text);
      return p;
    }));
  }

  // The program and its version, "normvals 1.0.0 (web edition)": every output
  // of the page names it.
  function programName() {
    return document.querySelector('meta[name="generator"]').content + " (web edition)";
  }

  // The line that dates the printout and names the program and its engine.
  function programLine() {
    return "Printed " + new Date().toLocaleString(navigator.language || "en") + " \u2014 " +
      programName();
  }

  function escapeHtml(s) {
    return s.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
  }

  // A colour of the style sheet (row kinds, grid lines): the copied table
  // takes the grid's colours from there.
  function styleColour(name) {
    return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  }

  // Header and table as HTML (for word processors and e-mail) and as plain text.
  function exportContent() {
    const { lines, cells, notes } = report();
    const captions = columns.map((c) => c.caption);
    const cellStyle = "border:1px solid " + styleColour("--grid-line") +
      ";padding:2px 6px;text-align:left;vertical-align:top";
    let html = "<div><p style=\"font-family:Tahoma,sans-serif\">" +
      lines.map(escapeHtml).join("<br>") + "</p>\n" +
      "<table style=\"border-collapse:collapse;font-family:Tahoma,sans-serif\"><thead><tr>" +
      captions.map((c) => "<th style=\"" + cellStyle + ";font-weight:bold\">" + escapeHtml(c) + "</th>").join("") +
      "</tr></thead><tbody>";
    cells.forEach((row, r) => {
      const colour = rows[r] ? styleColour("--kind-" + rows[r].kind) : "";
      const back = colour ? ";background:" + colour : "";
      html += "<tr>" + row.map((t) => "<td style=\"" + cellStyle + back + "\">" + escapeHtml(t) + "</td>").join("") + "</tr>";
    });
    html += "</tbody></table>\n";
    // Below the table, as in the document: each row's basis, percentile and limits.
    html += notes.map((n) => "<p style=\"font-family:Tahoma,sans-serif\"><b>" + escapeHtml(n.label) +
      ": </b>" + escapeHtml(n.text) + "</p>").join("\n");
    // Last, the program that computed the result.
    html += "\n<p style=\"font-family:Tahoma,sans-serif\">" + escapeHtml(programName()) + "</p>";
    html += "</div>";
    const text = lines.join("\r\n") + "\r\n\r\n" +
      [captions].concat(cells).map((line) => line.join("\t")).join("\r\n") + "\r\n" +
      (notes.length ? "\r\n" + notes.map((n) => n.label + ": " + n.text).join("\r\n") + "\r\n" : "") +
      "\r\n" + programName() + "\r\n";
    return { html, text };
  }

  let pendingCopy = null;

  function onCopyEvent(e) {
    if (!pendingCopy) return;
    e.clipboardData.setData("text/html", pendingCopy.html);
    e.clipboardData.setData("text/plain", pendingCopy.text);
    e.preventDefault();
    pendingCopy = null;
  }

  function copyResult() {
    const content = exportContent();
    pendingCopy = content;
    let done = false;
    try {
      done = document.execCommand("copy");
    } catch (e) {
      done = false;
    }
    if (pendingCopy) {
      pendingCopy = null;
      done = false;
    }
    if (!done && navigator.clipboard && window.ClipboardItem) {
      navigator.clipboard.write([new ClipboardItem({
        "text/html": new Blob([content.html], { type: "text/html" }),
        "text/plain": new Blob([content.text], { type: "text/plain" }),
      })]).then(() => announce("Copied"), () => announce("Copying failed"));
      return;
    }
    announce(done ? "Copied" : "Copying failed");
  }

  // Downloads the Word document of the single parameter or of the whole heart,
  // written by the engine's document writer.
  function downloadDocument(wholeHeart) {
    const at = writer.write(wholeHeart ? 1 : 0, $("CaseIdEdit").value, $("ExaminerEdit").value);
    if (!at) {
      announce("The Word document could not be written: " + writer.error());
      return;
    }
    const blob = new Blob([writer.bytes(at, writer.size())], {
      type: "application/vnd.openxmlformats-officedocument.wordprocessingml.document" });
    const name = wholeHeart ? "whole-heart" : $("NormChb").selectedOptions[0].text;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = (name.replace(/[^A-Za-z0-9]+/g, "-").replace(/^-|-$/g, "") || "normvals") + ".docx";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    announce("Word document saved");
  }

  function announce(text) {
    $("Status").textContent = text;
  }

  // The row a key moves a grid's current row to; undefined for other keys.
  function rowForKey(key, current, count) {
    return { ArrowUp: current - 1, ArrowDown: current + 1, PageUp: 0, PageDown: count - 1,
      Home: 0, End: count - 1 }[key];
  }

  function onGridKey(e) {
    if (e.key === "Enter") {
      e.preventDefault();
      openDetails();
      return;
    }
    const r = rowForKey(e.key, currentRow, rows.length);
    if (r === undefined) return;
    e.preventDefault();
    setCurrentRow(r);
  }

  // The grid's head from the engine's column table: caption, class, wrapping
  // and the caption's alignment.
  function makeGridHead(table) {
    const head = table.tHead.rows[0];
    const colgroup = table.querySelector("colgroup");
    for (const column of columns) {
      const col = document.createElement("col");
      col.className = column.role;
      colgroup.appendChild(col);
      const th = document.createElement("th");
      th.scope = "col";
      th.className = column.role + (column.centred ? " centre" : "");
      th.textContent = column.caption;
      head.appendChild(th);
    }
    fitGrid(table);
    if (typeof ResizeObserver === "function") new ResizeObserver(() => fitGrid(table)).observe(table.parentElement);
  }

  // The grid's column widths by the column table, as the window fits its
  // grid: a column that does not wrap is as wide as its table width, its
  // caption or its widest text in the current rows (measured in the font the
  // browser draws it in, whichever font that is), whichever is widest; the
  // wrapped ones share the rest by the engine's width rule. Numbers wider
  // than the frame make the grid scroll, never cut. Nothing to do while the
  // grid is not laid out as a table (hidden, or a phone's stacked rows).
  function fitGrid(table) {
    const frame = table.parentElement;
    const cols = table.querySelectorAll("col");
    const heads = table.tHead.rows[0].cells;
    if (!frame.clientWidth || !cols.length || getComputedStyle(table.tHead).display === "none") return;
    // The wrapped columns take whatever is left while the others are measured.
    columns.forEach((column, c) => { cols[c].style.width = column.wraps ? "" : column.width + "px"; });
    const widths = columns.map((column, c) => (column.wraps ? 0
      : Math.max(column.width, captionWidth(heads[c]), widestCell(table, c))));
    // A wrapped column never narrower than its caption or its longest word:
    // numbers too wide for the frame widen the grid, which then scrolls.
    const least = columns.map((column, c) => (column.wraps
      ? Math.max(captionWidth(heads[c]), widestCell(table, c, true)) : 0));
    const needed = widths.concat(least).reduce((sum, w) => sum + w, 0) + 2;
    const fitted = engine.fitColumns(Math.max(frame.clientWidth, needed), widths.join(" ")).split(" ");
    if (fitted.length !== columns.length) return;
    fitted.forEach((w, c) => { cols[c].style.width = Math.max(Number(w), least[c]) + "px"; });
  }

  // The width the widest cell of column c needs to show its text whole (or,
  // with words, its longest word): the text measured in the cell's own font
  // (a bold Z-score is wider), its padding and border.
  const measure = document.createElement("canvas").getContext("2d");
  function widestCell(table, c, words) {
    let widest = 0;
    for (const tr of table.tBodies[0].rows) {
      const cell = tr.cells[c];
      if (!cell || !cell.textContent) continue;
      const style = getComputedStyle(cell);
      measure.font = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily].join(" ");
      const texts = words ? cell.textContent.split(/\s+/) : [cell.textContent];
      const text = texts.reduce((a, b) => (measure.measureText(b).width > measure.measureText(a).width ? b : a));
      widest = Math.max(widest, Math.ceil(measure.measureText(text).width +
        parseFloat(style.paddingLeft) + parseFloat(style.paddingRight) +
        parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth)) + 1);
    }
    return widest;
  }

  // The width a caption cell needs to show its text whole (a cut caption's
  // scrollWidth does not say it is cut).
  function captionWidth(th) {
    const range = document.createRange();
    range.selectNodeContents(th);
    const style = getComputedStyle(th);
    return Math.ceil(range.getBoundingClientRect().width + parseFloat(style.paddingLeft) +
      parseFloat(style.paddingRight) + parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth));
  }

  // ---- The whole heart: every parameter with its measured value -------------
  // One value per measure: a parameter's, or each level's of a vessel, under
  // the vessel's heading.

  function makeHeartSections() {
    const box = $("HeartSections");
    for (let p = 0; p < engine.caseMeasureCount(); ++p) {
      const name = engine.caseMeasureText(p);
      const heading = engine.caseMeasureHeading(p);
      if (heading) {
        const h = document.createElement("h3");
        h.className = "heart-heading";
        h.textContent = heading + ":";
        box.appendChild(h);
      }
      const section = document.createElement("section");
      // A vessel's level (its label is not its full text) stands indented.
      section.className = "heart-section" + (name !== engine.caseMeasureLabel(p) ? " level" : "");
      section.setAttribute("aria-labelledby", "Name" + p);
      section.innerHTML =
        '<div class="line"><div class="field">' +
        '<label class="heart-name" id="Name' + p + '" for="ValueEdit' + p + '"></label>' +
        '<input id="ValueEdit' + p + '" class="edit number-edit" inputmode="decimal"' +
        ' aria-describedby="Mark' + p + ' GridLine' + p + '">' +
        '</div><span class="mark" id="Mark' + p + '" aria-live="polite"></span></div>' +
        '<div class="grid-frame"><table id="Grid' + p + '" class="norm-grid" role="grid"' +
        ' aria-readonly="true" aria-describedby="GridLine' + p + '" tabindex="0">' +
        "<colgroup></colgroup><thead><tr></tr></thead><tbody></tbody></table>" +
        '<p id="GridLine' + p + '" class="empty-line" hidden></p>' +
        '<p id="HeartBasis' + p + '" class="heart-basis" hidden></p></div>';
      box.appendChild(section);
      $("Name" + p).textContent = engine.caseMeasureLabel(p) + ":";
      $("ValueEdit" + p).dataset.name = name;
      $("ValueEdit" + p).setAttribute("aria-label", name);
      $("Grid" + p).setAttribute("aria-label", name + ", results");
      makeGridHead($("Grid" + p));
      const edit = $("ValueEdit" + p);
      edit.addEventListener("beforeinput", onBeforeInput);
      edit.addEventListener("keydown", onKeyDown);
      edit.addEventListener("input", recomputeHeart);
      // The grid as the one parameter's: the arrow keys move its current row,
      // whose basis shows below it while the grid has the focus.
      const grid = $("Grid" + p);
      grid.addEventListener("keydown", (e) => {
        const r = rowForKey(e.key, heartCurrent[p], grid.tBodies[0].rows.length);
        if (r === undefined) return;
        e.preventDefault();
        setHeartRow(p, r);
      });
      grid.addEventListener("click", (e) => {
        const tr = e.target.closest("tbody tr");
        if (tr) setHeartRow(p, tr.sectionRowIndex);
      });
      grid.addEventListener("focus", () => showHeartBasis(p));
      grid.addEventListener("blur", () => showHeartBasis(p));
    }
  }

  const heartCurrent = []; // each parameter's current row
  const heartBases = []; // each parameter's rows' basis paragraphs

  function setHeartRow(p, r) {
    if (r < 0 || r >= heartBases[p].length) return;
    heartCurrent[p] = r;
    markCurrentRow($("Grid" + p), r);
    showHeartBasis(p);
  }

  // The current row's basis below a whole-heart grid, while the grid has the
  // focus: the keyboard's way to the paragraph the rows' tooltips show.
  function showHeartBasis(p) {
    const grid = $("Grid" + p);
    const text = document.activeElement === grid ? heartBases[p][heartCurrent[p]] || "" : "";
    showLine("HeartBasis" + p, text);
  }

  // The whole heart's passes over the patient's fields, as the whole-heart
  // window makes them: every parameter's rows, its Z-scores outside the limits
  // in bold and its mark. A keystroke in a parameter's measured value
  // evaluates and shows that parameter alone; anything else, all of them.
  const heartProblems = []; // each parameter's problem as last shown
  let heartPatient = null; // the patient's fields of the last whole pass

  function showHeartParameter(p) {
    const problem = engine.caseProblem(p);
    heartProblems[p] = problem;
    const list = [];
    for (let r = 0; !problem && r < engine.caseRowCount(p); ++r) {
      const cells = [];
      for (let c = 0; c < columns.length; ++c) cells.push(engine.caseCell(p, r, c));
      list.push({ kind: engine.caseKind(p, r), cells, basis: engine.caseRowBasis(p, r),
        bold: engine.caseOutsideLimits(p, r) === 1 });
    }
    heartBases[p] = list.map((row) => row.basis);
    heartCurrent[p] = Math.max(0, Math.min(heartCurrent[p] || 0, list.length - 1));
    showRows($("Grid" + p), list, heartCurrent[p]);
    showHeartBasis(p);
    const mark = engine.caseMark(p);
    if ($("Mark" + p).textContent !== mark) $("Mark" + p).textContent = mark;
    const line = list.length === 0 ? problem || engine.caseEmptyLine(p)
      : engine.caseMissingResultLine(p);
    showLine("GridLine" + p, line);
  }

  function recomputeHeart(e) {
    $("PasteLine").textContent = ""; // a refused paste is said until the next change
    const f = fieldTexts();
    const count = engine.caseMeasureCount();
    const patient = JSON.stringify([f.years, f.months, f.days, f.sexIndex, f.height, f.weight,
      f.fixed, separator]);
    const edit = e && e.target && e.target.id && e.target.id.startsWith("ValueEdit") ? e.target : null;
    if (edit && patient === heartPatient) {
      const p = Number(edit.id.slice("ValueEdit".length));
      engine.caseEvaluateMeasure(f.years, f.months, f.days, f.sexIndex, f.height, f.weight,
        f.fixed ? 1 : 0, separator.charCodeAt(0), p, edit.value);
      showHeartParameter(p);
    } else {
      let values = "";
      for (let p = 0; p < count; ++p) values += $("ValueEdit" + p).value + "\n";
      engine.caseEvaluate(f.years, f.months, f.days, f.sexIndex, f.height, f.weight,
        f.fixed ? 1 : 0, separator.charCodeAt(0), values);
      for (let p = 0; p < count; ++p) showHeartParameter(p);
      heartPatient = patient;
      $("PatientLine").textContent = engine.casePatientText();
    }
    // A number that cannot be shown: no document, as on the command line.
    const refused = heartProblems.some((problem) => problem);
    $("HeartWordBut").hidden = !writer || refused ||
      Array.from({ length: count }, (_, p) => $("ValueEdit" + p).value.trim()).every((v) => !v);
    showStripChart($("ProfileChart"), engine.profileChart());
  }

  // Why the case number or the examiner cannot head a document, below them,
  // in the words of every front end.
  function showLabelProblems() {
    $("LabelLine").textContent = [engine.labelProblem(0, $("CaseIdEdit").value),
      engine.labelProblem(1, $("ExaminerEdit").value)].filter((t) => t).map((t) => t + ".").join(" ");
  }

  // The whole heart's printed page: the case number and the examiner above the
  // patient, the program and the time below the parameters.
  function showPrintedHeart() {
    const parts = [];
    // A text the rule refuses is not printed; the line below the fields says why.
    if ($("CaseIdEdit").value.trim() && !engine.labelProblem(0, $("CaseIdEdit").value))
      parts.push("Case: " + $("CaseIdEdit").value.trim());
    if ($("ExaminerEdit").value.trim() && !engine.labelProblem(1, $("ExaminerEdit").value))
      parts.push("Examiner: " + $("ExaminerEdit").value.trim());
    $("HeartPrintHeader").textContent = "Normal values: whole heart" +
      (parts.length ? "\n" + parts.join("   ") : "");
    $("HeartPrintProgram").textContent = programLine();
  }

  // ---- Batch ------------------------------------------------------------------

  // A batch job over an engine m: reads the file in pieces and evaluates its
  // share of it, every count-th chunk of cases from the index-th on (the
  // engine deals them), feeding the engine a number of cases at a time that
  // takes about callMs (an engine without a JIT is far slower than one
  // with). It posts the output lines and messages of every call with the
  // chunk they belong to, whether that chunk is complete, and its counts.
  // read(from, to) gives the bytes of the file between two offsets; rest()
  // (awaited after every call, when given) lets the page answer between
  // pieces; stopped(), when given, says the job was cancelled meanwhile.
  async function batchJob(m, job, post, read, callMs, rest, stopped) {
    const pieceBytes = 1 << 18;
    const n = "number";
    const s = "string";
    const begin = m.cwrap("nv_batch_begin", n, [s, n, s]);
    const share = m.cwrap("nv_batch_share", null, [n, n]);
    const input = m.cwrap("nv_batch_input", n, [n]);
    const feed = m.cwrap("nv_batch_feed", n, [n, n, n]);
    const output = m.cwrap("nv_batch_output", n, []);
    const outputSize = m.cwrap("nv_batch_output_size", n, []);
    const messages = m.cwrap("nv_batch_messages", n, []);
    const messagesSize = m.cwrap("nv_batch_messages_size", n, []);
    const count = m.cwrap("nv_batch_count", n, [n]);
    const K = JSON.parse(m.cwrap("nv_constants", s, [])());
    const feedState = K.feed;
    if (begin(job.separator, job.jsonl ? 1 : 0, job.file.name) !== 0) {
      post({ kind: "refused", text: m.cwrap("nv_batch_separator_rule", s, [])() });
      return;
    }
    share(job.index, job.count);
    const size = job.file.size;
    let at = 0;
    let cases = 50; // a call's cases, adapted to the engine's speed
    let lineEnd = false; // whether the last byte read ends a line
    for (let state = feedState.needInput; ;) {
      let fed = 0;
      if (state === feedState.needInput) {
        const end = Math.min(at + pieceBytes, size);
        const bytes = await read(at, end);
        if (stopped && stopped()) return;
        if (bytes.length) lineEnd = bytes[bytes.length - 1] === 10 || bytes[bytes.length - 1] === 13;
        const to = input(bytes.length); // may grow the memory: HEAPU8 after it
        m.HEAPU8.set(bytes, to);
        fed = bytes.length;
        at = end;
      }
      const started = performance.now();
      state = feed(fed, at >= size ? 1 : 0, cases);
      const took = performance.now() - started;
      if (state === feedState.more && took > 0)
        cases = Math.max(10, Math.min(100000, Math.round(cases * callMs / took)));
      const outAt = output();
      const out = m.HEAPU8.slice(outAt, outAt + outputSize());
      const messagesAt = messages();
      const text = m.HEAPU8.slice(messagesAt, messagesAt + messagesSize());
      const counts = {};
      for (const [name, which] of Object.entries(K.count)) counts[name] = count(which);
      const kind = state === feedState.needInput || state === feedState.more ||
        state === feedState.chunkDone ? "piece" : state === feedState.done ? "done" : "header";
      post({ kind, at, size, out, text, counts, chunk: counts.chunk, lineEnd,
        complete: state === feedState.chunkDone || state === feedState.done },
      [out.buffer, text.buffer]);
      if (kind !== "piece") return;
      if (rest) await rest();
      if (stopped && stopped()) return;
    }
  }

  // The batch worker: runs in a Web Worker after the engine's text (the same
  // engine as the page's) and batchJob's.
  function batchWorker() {
    self.onmessage = (e) => {
      const job = e.data;
      const reader = new FileReaderSync();
      createNormvalsEngine().then((m) => batchJob(m, job, (d, transfer) => self.postMessage(d, transfer),
        (from, to) => new Uint8Array(reader.readAsArrayBuffer(job.file.slice(from, to))), 200))
        .catch((err) => self.postMessage({ kind: "failed", text: String(err) }));
    };
  }

  const batch = {
    workerUrl: null,
    workers: [],
    file: null,
    result: [], // Blob parts of the output
    messages: [], // Blob parts of the messages
    messageCount: 0,
    started: 0,
    resultUrl: null,
    messagesUrl: null,
    chunks: new Map(), // chunk -> { parts: [[out, text]...], complete }, not yet taken
    next: 0, // the chunk taken next, in input order
    counts: [], // each worker's latest counts
    finished: 0, // workers at the end
    lines: 0, // the input's lines, from a worker at the end
  };
  const batchShownMessages = 20;

  function batchWorkerUrl() {
    if (!batch.workerUrl) {
      const text = [$(engineSourceId).text, "\n", batchJob.toString(), "\n(", batchWorker.toString(),
        ")();\n"];
      batch.workerUrl = URL.createObjectURL(new Blob(text, { type: "text/javascript" }));
    }
    return batch.workerUrl;
  }

  function setLink(id, url, name) {
    const link = $(id);
    link.hidden = !url;
    if (url) {
      link.href = url;
      link.download = name;
    } else {
      link.removeAttribute("href");
    }
  }

  function clearBatchResult() {
    for (const key of ["resultUrl", "messagesUrl"]) {
      if (batch[key]) URL.revokeObjectURL(batch[key]);
      batch[key] = null;
    }
    setLink("BatchResultLink", null);
    setLink("BatchMessagesLink", null);
    $("BatchMessages").textContent = "";
    batch.result = [];
    batch.messages = [];
    batch.messageCount = 0;
    batch.chunks = new Map();
    batch.next = 0;
    batch.counts = [];
    batch.finished = 0;
    batch.lines = 0;
    batch.saidTenth = 0;
    batch.saidAt = 0;
    batch.progress = "";
  }

  // Parts kept as one Blob every few megabytes: the browser holds (or spills)
  // the bytes, the page only a list of small parts.
  function addPart(list, bytes) {
    if (!bytes.length) return;
    list.push(bytes);
    if (list.length > 64) list.splice(0, list.length, new Blob(list));
  }

  function stopWorker() {
    for (const worker of batch.workers) worker.terminate();
    batch.workers = [];
    $("BatchCancelBut").hidden = true;
    $("BatchProgress").hidden = true;
    $("BatchRunBut").disabled = !batch.file;
    document.body.dataset.batch = "idle";
  }

  function batchStatus(text) {
    $("BatchStatus").textContent = text;
  }

  // As many workers as the browser runs side by side, each with a share of
  // the cases; one for a file of a few chunks.
  function batchWorkerCount(file) {
    const cores = Math.max(1, Math.min(16, navigator.hardwareConcurrency || 1));
    return Math.max(1, Math.min(cores, Math.ceil(file.size / (1 << 16))));
  }

  // Whether this browser runs Web Workers; without them a batch runs on the
  // page itself.
  function workersRun() {
    return typeof Worker === "function";
  }

  // The batch on the page itself, for a browser without Web Workers: the same
  // job in calls of about 50 ms, the page answering between them.
  function startPageBatch(job) {
    const run = { cancelled: false, terminate() { this.cancelled = true; } };
    batch.workers.push(run);
    const post = (d) => { if (!run.cancelled) onBatchMessage(d, 0); };
    const read = (from, to) => job.file.slice(from, to).arrayBuffer().then((b) => new Uint8Array(b));
    const rest = () => new Promise((resolve) => setTimeout(resolve, 0));
    batchJob(engineModule, Object.assign({ index: 0 }, job), post, read, 50, rest, () => run.cancelled)
      .catch((err) => post({ kind: "failed", text: String(err) }));
  }

  function startBatch(file) {
    stopWorker();
    clearBatchResult();
    batch.file = file;
    if (!file) return;
    const onPage = !workersRun();
    const count = onPage ? 1 : batchWorkerCount(file);
    batch.started = performance.now();
    batch.saidAt = batch.started;
    $("BatchProgress").value = 0;
    $("BatchProgress").hidden = false;
    $("BatchCancelBut").hidden = false;
    $("BatchRunBut").disabled = true;
    document.body.dataset.batch = "running";
    document.body.dataset.batchWorkers = onPage ? "page" : String(count);
    batchStatus("Evaluating " + file.name + "\u2026");
    batch.progress = "";
    const job = { file, separator: $("BatchSepEdit").value,
      jsonl: $("BatchFormatChb").value === "jsonl", count };
    if (onPage) {
      startPageBatch(job);
      return;
    }
    for (let index = 0; index < count; ++index) {
      const worker = new Worker(batchWorkerUrl());
      batch.workers.push(worker);
      worker.onmessage = (e) => {
        if (batch.workers.includes(worker)) onBatchMessage(e.data, index);
      };
      worker.onerror = (e) => {
        if (!batch.workers.includes(worker)) return;
        stopWorker();
        batchStatus("The batch could not run: " + (e.message || "the worker failed"));
      };
      worker.postMessage(Object.assign({ index }, job));
    }
  }

  function showBatchMessages(bytes) {
    if (!bytes.length) return;
    addPart(batch.messages, bytes);
    const lines = new TextDecoder().decode(bytes).split("\n");
    lines.pop(); // after the last line end
    const list = $("BatchMessages");
    for (const line of lines) {
      if (batch.messageCount++ >= batchShownMessages) continue;
      const item = document.createElement("li");
      item.textContent = line;
      list.appendChild(item);
    }
  }

  // Takes the chunks that are next in input order: their output and messages
  // as they come, each chunk's once it is complete.
  function takeChunks() {
    for (;;) {
      const chunk = batch.chunks.get(batch.next);
      if (!chunk) return;
      for (const [out, text] of chunk.parts) {
        addPart(batch.result, out);
        showBatchMessages(text);
      }
      chunk.parts = [];
      if (!chunk.complete) return;
      batch.chunks.delete(batch.next);
      ++batch.next;
    }
  }

  // The sum of one count over the workers.
  function batchCount(which) {
    return batch.counts.reduce((sum, c) => sum + (c ? c[which] : 0), 0);
  }

  // What a worker posted: a piece of output, the end, or why it stopped.
  function onBatchMessage(d, index) {
    if (d.kind === "refused" || d.kind === "failed") {
      stopWorker();
      batchStatus(d.kind === "refused" ? "The decimal separator " + d.text + "."
        : "The batch could not run: " + d.text);
      return;
    }
    if (d.kind === "header") {
      // Every worker finds the same; the first says why.
      if (index !== 0) return;
      showBatchMessages(d.text);
      finishBatch(d);
      return;
    }
    batch.counts[index] = d.counts;
    if (d.chunk >= 0) { // -1: no case of this worker's yet
      let chunk = batch.chunks.get(d.chunk);
      if (!chunk) batch.chunks.set(d.chunk, chunk = { parts: [], complete: false });
      if (d.out.length || d.text.length) chunk.parts.push([d.out, d.text]);
      chunk.complete = chunk.complete || d.complete;
    }
    if (d.kind === "done") {
      ++batch.finished;
      // The reader is on the line after the last line end: the last line
      // counts too when the file does not end with one.
      batch.lines = Math.max(d.counts.line - (d.lineEnd || !d.size ? 1 : 0), 0);
    }
    takeChunks();
    const done = batchCount("cases");
    if (batch.finished < batch.workers.length) {
      // The cases in the file: those read so far, in proportion to the bytes.
      const read = d.counts.casesRead;
      const total = d.at >= d.size ? read : Math.max(read * d.size / Math.max(d.at, 1), done);
      const part = total > 0 ? Math.min(done / total, 0.99) : 0;
      $("BatchProgress").value = part;
      // Said at a calm rate: each tenth of the way, or every 5 seconds.
      batch.progress = done + " cases done (" + Math.floor(part * 100) + "%)";
      const tenth = Math.floor(part * 10);
      const now = performance.now();
      if (tenth > batch.saidTenth || now - batch.saidAt >= 5000) {
        batch.saidTenth = tenth;
        batch.saidAt = now;
        batchStatus(batch.progress);
      }
      return;
    }
    // Every worker at its end: every chunk is complete.
    for (const key of Array.from(batch.chunks.keys()).sort((a, b) => a - b)) {
      batch.next = key;
      takeChunks();
    }
    finishBatch(d);
  }

  function finishBatch(d) {
    const name = batch.file.name.replace(/\.[^.]*$/, "") || "cases";
    $("BatchProgress").value = 1;
    stopWorker();
    if (batch.messageCount) {
      batch.messagesUrl = URL.createObjectURL(new Blob(batch.messages, { type: "text/plain" }));
      setLink("BatchMessagesLink", batch.messagesUrl, name + "-messages.txt");
      $("BatchMessagesLink").textContent = "Download the messages (" + batch.messageCount + ")";
    }
    if (d.kind === "header") {
      batchStatus("Not evaluated: the header row cannot be used (see the messages).");
      return;
    }
    const seconds = (performance.now() - batch.started) / 1000;
    const jsonl = $("BatchFormatChb").value === "jsonl";
    batch.resultUrl = URL.createObjectURL(new Blob(batch.result,
      { type: jsonl ? "application/jsonl" : "text/csv" }));
    batch.result = [];
    setLink("BatchResultLink", batch.resultUrl, name + "-normvals" + (jsonl ? ".jsonl" : ".csv"));
    batchStatus(batch.lines + (batch.lines === 1 ? " line, " : " lines, ") + engine.batchOutcome(seconds, batchCount("ok"),
      batchCount("noNorm"), batchCount("failed")));
    document.body.dataset.batch = "done";
    $("BatchResultLink").click();
  }

  function initBatch() {
    $("BatchColumns").textContent = engine.batchColumns();
    showLine("BatchNote", workersRun() ? "" : "This browser runs no Web Workers: a batch runs on " +
      "this page itself, in pieces, and the page answers slowly until it ends.");
    const drop = $("BatchDrop");
    $("BatchFileEdit").addEventListener("change", (e) => startBatch(e.target.files[0] || null));
    $("BatchRunBut").addEventListener("click", () => startBatch(batch.file));
    $("BatchCancelBut").addEventListener("click", () => {
      const line = batch.progress || $("BatchStatus").textContent;
      stopWorker();
      clearBatchResult();
      batchStatus("Cancelled (" + line.replace(/ \(.*$/, "") + "); nothing was saved.");
      $("BatchRunBut").focus();
    });
    drop.addEventListener("dragover", (e) => {
      e.preventDefault();
      drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    drop.addEventListener("drop", (e) => {
      e.preventDefault();
      drop.classList.remove("over");
      if (e.dataTransfer.files.length) startBatch(e.dataTransfer.files[0]);
    });
  }

  function showView(name) {
    const heart = name === "heart";
    const batchView = name === "batch";
    $("SingleViewBut").setAttribute("aria-pressed", name === "single" ? "true" : "false");
    $("HeartViewBut").setAttribute("aria-pressed", heart ? "true" : "false");
    $("BatchViewBut").setAttribute("aria-pressed", batchView ? "true" : "false");
    for (const el of document.querySelectorAll(".single-only")) el.hidden = name !== "single";
    $("WholeHeart").hidden = !heart;
    $("Inputs").hidden = batchView;
    $("Batch").hidden = !batchView;
    document.body.dataset.view = name;
    if (heart) recomputeHeart();
  }

  function init(m) {
    engineModule = m;
    engine = wrapEngine(m);
    K = JSON.parse(engine.constants());
    findingWords = engine.findingWords();
    writer = wrapDocument(m);
    // The fields' names in messages, as the window's.
    const names = engine.fieldNames().split("\n");
    namedEdits.forEach((id, i) => { $(id).dataset.name = names[i]; });
    // The rows' colours, as the window's.
    for (const kind of Object.values(K.kind))
      document.documentElement.style.setProperty("--kind-" + kind, engine.kindColour(kind));
    separator = readSeparator();
    for (let c = 0; c < engine.columnCount(); ++c) {
      const role = engine.columnClass(c);
      columns.push({ caption: engine.caption(c), role, centred: engine.columnCentred(c) === 1,
        wraps: engine.columnWraps(c) === 1, width: engine.columnWidth(c),
        className: role + (engine.columnWraps(c) ? " wrap" : " nowrap") });
    }
    makeGridHead($("NormGrid"));
    // The age fields' lengths by the engine's rule.
    for (const id of ageEdits) {
      const length = engine.fieldMaxLength(K.ageField[$(id).dataset.field]);
      if (length > 0) $(id).maxLength = length;
    }
    const list = $("NormChb");
    for (let i = 0; i < engine.parameterCount(); ++i) list.add(new Option(engine.parameterText(i), String(i)));
    list.selectedIndex = 0;
    $("EquationLegend").textContent = engine.legend(K.kind.equation);
    $("MorphometricLegend").textContent = engine.legend(K.kind.morphometric);
    for (const el of document.querySelectorAll(".equation-legend")) el.textContent = engine.legend(K.kind.equation);
    for (const el of document.querySelectorAll(".morphometric-legend")) el.textContent = engine.legend(K.kind.morphometric);
    makeHeartSections();

    for (const id of ageEdits.concat(numberEdits)) $(id).addEventListener("beforeinput", onBeforeInput);
    for (const el of $("Inputs").querySelectorAll("input, select")) {
      el.addEventListener("keydown", onKeyDown);
      // Edits change on every keystroke; lists and the check box on a choice.
      if (el.type === "text" && !el.readOnly) el.addEventListener("input", recompute);
      else if (el.type !== "text") el.addEventListener("change", recompute);
    }
    for (const id of ["CaseIdEdit", "ExaminerEdit"]) {
      $(id).addEventListener("keydown", onKeyDown);
      $(id).addEventListener("input", showLabelProblems);
    }
    $("Inputs").addEventListener("submit", (e) => e.preventDefault());
    $("CopyBut").addEventListener("click", copyResult);
    $("PrintBut").addEventListener("click", () => window.print());
    $("WordBut").addEventListener("click", () => downloadDocument(false));
    $("HeartWordBut").addEventListener("click", () => downloadDocument(true));
    $("SingleViewBut").addEventListener("click", () => showView("single"));
    $("HeartViewBut").addEventListener("click", () => showView("heart"));
    $("BatchViewBut").addEventListener("click", () => showView("batch"));
    initBatch();
    document.addEventListener("copy", onCopyEvent);
    $("NormGrid").addEventListener("keydown", onGridKey);
    $("NormGrid").addEventListener("click", (e) => {
      const tr = e.target.closest("tbody tr");
      if (!tr) return;
      setCurrentRow(tr.sectionRowIndex);
      openDetails();
    });
    $("RowDetails").addEventListener("toggle", showDetails);
    // Escape closes the details and goes back to the grid.
    document.addEventListener("keydown", (e) => {
      if (e.key !== "Escape" || !$("RowDetails").open) return;
      $("RowDetails").open = false;
      $("NormGrid").focus();
    });
    window.addEventListener("languagechange", () => {
      separator = readSeparator();
      recompute();
    });
    window.addEventListener("beforeprint", showPrintedReport);
    window.addEventListener("beforeprint", showPrintedHeart);
    // The whole heart's preparation state is the patient's: one check box in
    // each view, always alike.
    $("HeartFixpCmb").addEventListener("change", () => {
      $("FixpCmb").checked = $("HeartFixpCmb").checked;
      recompute();
    });
    $("HeartFixpCmb").addEventListener("keydown", onKeyDown);
    recompute(); // the empty grid's line; no rows yet
    $("LoadNotice").hidden = true;
    document.body.dataset.engine = engineName;
    document.body.dataset.view = "single";
    document.body.dataset.readyAt = String(performance.timeOrigin + performance.now());
    document.body.dataset.ready = "true";
    $("AgyEdit").focus();
  }

  // Called by the loader with the engine it chose. An engine that does not
  // start (its WebAssembly not instantiated, or failing in its first call)
  // is given up for the one boot.fallback() offers (null when there is
  // none), and the page says once, in words, that it runs the slower one.
  window.normvalsStart = function (boot) {
    let fellBack = false;
    const start = (b) => b.factory().then((m) => {
      JSON.parse(m.cwrap("nv_constants", "string", [])()); // the engine answers
      return m;
    }).then((m) => {
      engineName = b.name;
      engineSourceId = b.sourceId;
      try {
        init(m);
      } catch (e) {
        boot.fail("the page could not be set up");
        return;
      }
      if (fellBack) {
        $("LoadNotice").textContent = "The fast calculating engine (WebAssembly) could not start in " +
          "this browser, so the page uses its slower JavaScript engine. The results are the same.";
        $("LoadNotice").hidden = false;
        document.body.dataset.engineFallback = "true";
      }
    }, () => {
      const next = b.fallback ? b.fallback() : null;
      if (!next) {
        boot.fail("the calculating engine did not start");
        return;
      }
      fellBack = true;
      start(next);
    });
    start(boot);
  };
})();
