// Starts the page: chooses the engine this browser can run (WebAssembly, or
// the same engine as plain JavaScript where WebAssembly is unavailable, e.g.
// with the JavaScript JIT blocked), then the page's script. Written for every
// browser that may open the file: no syntax newer than the oldest of them
// parses, so that a browser too old for the page still says what to use.
(function () {
  "use strict";
  var advice = "Please open this file in a current Microsoft Edge, Google Chrome or " +
    "Mozilla Firefox. Nothing needs to be installed and no internet connection is needed.";

  function fail(why) {
    var notice = document.getElementById("LoadNotice");
    notice.removeAttribute("hidden");
    notice.textContent = "The calculator cannot run in this browser (" + why + "). " + advice;
    document.body.setAttribute("data-failed", "true");
  }

  // Whether WebAssembly can compile here: the smallest module, compiled.
  function webAssemblyRuns() {
    try {
      if (typeof WebAssembly !== "object" || typeof WebAssembly.Module !== "function") return false;
      var empty = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]);
      return new WebAssembly.Module(empty) instanceof WebAssembly.Module;
    } catch (e) {
      return false;
    }
  }

  // Runs the text of a script element that the browser does not run itself.
  // A script this browser cannot parse runs nothing: the caller sees what it
  // did not define.
  function run(id) {
    var script = document.createElement("script");
    script.text = document.getElementById(id).text;
    document.body.appendChild(script);
  }

  try {
    var wasm = webAssemblyRuns();
    var engineId = wasm ? "normvals-engine" : "normvals-engine-js";
    run("normvals-app");
    if (typeof window.normvalsStart !== "function") {
      fail("its JavaScript is too old");
      return;
    }
    // The engine of a script element, and the one to try when it does not
    // start: the WebAssembly engine falls back to the plain JavaScript one.
    var engine = function (id) {
      run(id);
      if (typeof window.createNormvalsEngine !== "function") return null;
      return {
        factory: window.createNormvalsEngine,
        name: id === "normvals-engine" ? "WebAssembly" : "JavaScript",
        sourceId: id,
        fail: fail,
        fallback: function () {
          if (id !== "normvals-engine") return null;
          window.createNormvalsEngine = undefined;
          return engine("normvals-engine-js");
        }
      };
    };
    var first = engine(engineId);
    if (!first && wasm) first = engine("normvals-engine-js");
    if (!first) {
      fail("the calculating engine did not start");
      return;
    }
    window.normvalsStart(first);
  } catch (e) {
    fail(String(e));
  }
})();
