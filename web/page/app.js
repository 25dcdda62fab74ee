// The page: reads the fields on every change, runs the evaluation in the
// WebAssembly engine and shows the read-outs and the grid.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);

  // The engine's entry points (web/bindings.cpp).
  function wrapEngine(m) {
    const s = "string";
    const n = "number";
    return {
      separatorOf: m.cwrap("nv_separator_of", n, [n]),
      filterKey: m.cwrap("nv_filter_key", n, [n, n, s, n]),
      evaluate: m.cwrap("nv_evaluate", n, [s, s, s, n, s, s, s, n, n, n]),
      cell: m.cwrap("nv_cell", s, [n, n]),
      kind: m.cwrap("nv_kind", n, [n]),
      bsaText: m.cwrap("nv_bsa_text", s, [n]),
      parameterCount: m.cwrap("nv_parameter_count", n, []),
      parameterText: m.cwrap("nv_parameter_text", s, [n]),
      emptyLine: m.cwrap("nv_empty_line", s, [s, s, s, s, s]),
      columnCount: m.cwrap("nv_column_count", n, []),
      caption: m.cwrap("nv_caption", s, [n]),
      columnWraps: m.cwrap("nv_column_wraps", n, [n]),
      columnCentred: m.cwrap("nv_column_centred", n, [n]),
      columnClass: m.cwrap("nv_column_class", s, [n]),
      legend: m.cwrap("nv_legend", s, [n]),
      report: m.cwrap("nv_report", s, []),
      reportRowCount: m.cwrap("nv_report_row_count", n, []),
      reportCell: m.cwrap("nv_report_cell", s, [n, n]),
      reportNote: m.cwrap("nv_report_note", s, [n, n]),
      rowBasis: m.cwrap("nv_row_basis", s, [n]),
      rowChart: m.cwrap("nv_row_chart", s, [n]),
    };
  }

  let engine = null;
  let separator = ".";
  let rows = []; // the last evaluation: {kind, cells[], basis}
  let columns = []; // {caption, className}: the column table, in grid order
  let currentRow = 0;

  const ageEdits = ["AgyEdit", "AgmEdit", "AgdEdit"];
  const numberEdits = ["LsmEdit", "WkgEdit", "SBDEdit", "SBHEdit", "ParEdit"];
  // The fields that decide whether rows exist, in the order the empty grid's
  // line checks them; each names itself in data-name.
  const decisiveEdits = ["AgyEdit", "AgmEdit", "AgdEdit", "LsmEdit", "WkgEdit"];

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
  // separator. Pasting, dropping and deleting are not filtered.
  function onBeforeInput(e) {
    if (e.inputType !== "insertText" || e.isComposing || e.data == null) return;
    const el = e.target;
    const isAge = ageEdits.includes(el.id) ? 1 : 0;
    let out = "";
    for (const ch of e.data) {
      const code = engine.filterKey(ch.codePointAt(0), isAge, el.value + out, separator.charCodeAt(0));
      if (code) out += String.fromCharCode(code);
    }
    if (out === e.data) return;
    e.preventDefault();
    if (!out) return;
    const start = el.selectionStart ?? el.value.length;
    const end = el.selectionEnd ?? start;
    if (el.maxLength > 0) {
      const room = el.maxLength - (el.value.length - (end - start));
      out = out.slice(0, Math.max(room, 0));
      if (!out) return;
    }
    el.setRangeText(out, start, end, "end");
    el.dispatchEvent(new Event("input", { bubbles: true }));
  }

  // Enter moves to the next field, in the order of the page; from the check box
  // back to the first age field.
  function onKeyDown(e) {
    if (e.key !== "Enter" || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    const fields = Array.from($("Inputs").querySelectorAll("input, select"));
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

  // One evaluation pass, then the read-outs, the grid and the buttons.
  function recompute() {
    const f = fieldTexts();
    const count = engine.evaluate(f.years, f.months, f.days, f.sexIndex, f.height, f.weight,
      f.value, f.param, f.fixed ? 1 : 0, separator.charCodeAt(0));
    $("SBDEdit").value = engine.bsaText(0);
    $("SBHEdit").value = engine.bsaText(1);
    rows = [];
    for (let r = 0; r < count; ++r) {
      const cells = [];
      for (let c = 0; c < columns.length; ++c) cells.push(engine.cell(r, c));
      rows.push({ kind: engine.kind(r), cells, basis: engine.rowBasis(r) });
    }
    if (currentRow >= rows.length) currentRow = Math.max(rows.length - 1, 0);
    showRows();
    showDetails();
    const empty = engine.emptyLine(...decisiveEdits.map((id) => $(id).dataset.name));
    $("EmptyLine").textContent = empty;
    $("EmptyLine").hidden = rows.length > 0;
    $("CopyBut").hidden = $("PrintBut").hidden = rows.length === 0;
    showPrintedReport();
    $("Status").textContent = rows.length === 0 ? empty
      : rows.length === 1 ? "1 row of normal values" : rows.length + " rows of normal values";
  }

  function showRows() {
    const body = $("NormGrid").tBodies[0];
    const fresh = document.createElement("tbody");
    rows.forEach((row, r) => {
      const tr = document.createElement("tr");
      tr.className = "kind-" + row.kind + (r === currentRow ? " current" : "");
      tr.id = "NormRow" + r;
      tr.title = row.basis; // the window's tooltip
      row.cells.forEach((text, c) => {
        const td = document.createElement("td");
        td.className = columns[c].className;
        td.dataset.caption = columns[c].caption;
        td.textContent = text;
        tr.appendChild(td);
      });
      fresh.appendChild(tr);
    });
    body.replaceWith(fresh);
  }

  function setCurrentRow(r) {
    if (r < 0 || r >= rows.length || r === currentRow) return;
    currentRow = r;
    Array.from($("NormGrid").tBodies[0].rows).forEach((tr, i) =>
      tr.classList.toggle("current", i === r));
    showDetails();
  }

  let chartUrl = null;

  // The details of the current row, as the window's details window shows them:
  // the basis paragraph and the chart. They follow the grid as the fields
  // change; the chart is drawn only while the details are open.
  function showDetails() {
    const panel = $("RowDetails");
    panel.hidden = rows.length === 0;
    if (rows.length === 0) return;
    const row = rows[currentRow];
    $("RowDetailsTitle").textContent = "Row details: " + row.cells[0];
    if (!panel.open) return;
    $("RowBasis").textContent = row.basis;
    const svg = engine.rowChart(currentRow);
    const figure = $("RowChart");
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

  function openDetails() {
    if (rows.length === 0) return;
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
    for (let r = 0; r < cells.length; ++r) notes.push({ label: engine.reportNote(r, 0), text: engine.reportNote(r, 1) });
    return { lines, cells, notes };
  }

  // The header and the notes of the printed page, around the grid.
  function showPrintedReport() {
    const { lines, notes } = report();
    $("PrintHeader").textContent = lines.join("\n");
    const box = $("PrintNotes");
    box.replaceChildren(...notes.map((n) => {
      const p = document.createElement("p");
      const b = document.createElement("b");
      b.textContent = n.label + ": ";
      p.append(b, n.text);
      return p;
    }));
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
    html += "</div>";
    const text = lines.join("\r\n") + "\r\n\r\n" +
      [captions].concat(cells).map((line) => line.join("\t")).join("\r\n") + "\r\n" +
      (notes.length ? "\r\n" + notes.map((n) => n.label + ": " + n.text).join("\r\n") + "\r\n" : "");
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

  function announce(text) {
    $("Status").textContent = text;
  }

  function onGridKey(e) {
    if (e.key === "Enter") {
      e.preventDefault();
      openDetails();
      return;
    }
    const keys = { ArrowUp: currentRow - 1, ArrowDown: currentRow + 1, Home: 0, End: rows.length - 1 };
    if (!(e.key in keys)) return;
    e.preventDefault();
    setCurrentRow(keys[e.key]);
  }

  function init(m) {
    engine = wrapEngine(m);
    separator = readSeparator();
    // The columns from the engine's column table: caption, the role's class,
    // wrapping and the caption's alignment.
    const head = $("NormGrid").tHead.rows[0];
    const colgroup = $("NormGrid").querySelector("colgroup");
    for (let c = 0; c < engine.columnCount(); ++c) {
      const role = engine.columnClass(c);
      const column = { caption: engine.caption(c),
        className: role + (engine.columnWraps(c) ? " wrap" : " nowrap") };
      columns.push(column);
      const col = document.createElement("col");
      col.className = role;
      colgroup.appendChild(col);
      const th = document.createElement("th");
      th.scope = "col";
      th.className = role + (engine.columnCentred(c) ? " centre" : "");
      th.textContent = column.caption;
      head.appendChild(th);
    }
    const list = $("NormChb");
    for (let i = 0; i < engine.parameterCount(); ++i) list.add(new Option(engine.parameterText(i), String(i)));
    list.selectedIndex = 0;
    $("EquationLegend").textContent = engine.legend(1);
    $("MorphometricLegend").textContent = engine.legend(2);

    for (const id of ageEdits.concat(numberEdits)) $(id).addEventListener("beforeinput", onBeforeInput);
    for (const el of $("Inputs").querySelectorAll("input, select")) {
      el.addEventListener("keydown", onKeyDown);
      // Edits change on every keystroke; lists and the check box on a choice.
      if (el.type === "text" && !el.readOnly) el.addEventListener("input", recompute);
      else if (el.type !== "text") el.addEventListener("change", recompute);
    }
    $("Inputs").addEventListener("submit", (e) => e.preventDefault());
    $("CopyBut").addEventListener("click", copyResult);
    $("PrintBut").addEventListener("click", () => window.print());
    document.addEventListener("copy", onCopyEvent);
    $("NormGrid").addEventListener("keydown", onGridKey);
    $("NormGrid").addEventListener("click", (e) => {
      const tr = e.target.closest("tbody tr");
      if (!tr) return;
      setCurrentRow(tr.sectionRowIndex);
      openDetails();
    });
    $("RowDetails").addEventListener("toggle", showDetails);
    window.addEventListener("languagechange", () => {
      separator = readSeparator();
      recompute();
    });
    window.addEventListener("beforeprint", showPrintedReport);
    recompute(); // the empty grid's line; no rows yet
    $("LoadNotice").hidden = true;
    document.body.dataset.ready = "true";
    $("AgyEdit").focus();
  }

  function fail(why) {
    const notice = $("LoadNotice");
    notice.hidden = false;
    notice.textContent = "The calculator could not start in this browser (" + why + ").";
  }

  if (typeof WebAssembly !== "object" || typeof createNormvalsEngine !== "function") {
    fail("no WebAssembly");
    return;
  }
  createNormvalsEngine().then(init, (e) => fail(String(e)));
})();
