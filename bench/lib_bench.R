# Times the R package on a batch file: nv_evaluate on the file's texts, joined
# to the input rows (the default) and not, each once, in this order. Prints
# wall and processor seconds (user + system) of each call; reading the file
# is not timed. bench/lib_speed.py runs it beside the batch.
#   R_LIBS=<library with normvals> Rscript bench/lib_bench.R cases.csv
library(normvals)
args <- commandArgs(trailingOnly = TRUE)
cases <- utils::read.csv(args[1], colClasses = "character", na.strings = character(0),
                         check.names = FALSE, encoding = "UTF-8")
timed <- function(what, expr) {
  t <- system.time(out <- expr)
  cat(sprintf("R %s: %.2f s wall, %.2f s cpu, %d rows\n", what, t[["elapsed"]],
              t[["user.self"]] + t[["sys.self"]], nrow(out)))
}
timed("nv_evaluate (texts, joined)", nv_evaluate(cases))
timed("nv_evaluate (texts, join = FALSE)", nv_evaluate(cases, join = FALSE))
