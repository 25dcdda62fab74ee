# Times the R package on a batch file: nv_evaluate on the file's texts.
#   R_LIBS=<library with normvals> Rscript bench/lib_bench.R cases.csv
library(normvals)
args <- commandArgs(trailingOnly = TRUE)
cases <- utils::read.csv(args[1], colClasses = "character", na.strings = character(0),
                         check.names = FALSE, encoding = "UTF-8")
t <- system.time(out <- nv_evaluate(cases, join = FALSE))
cat(sprintf("R nv_evaluate (texts): %.2f s wall, %.2f s cpu, %d rows\n", t[["elapsed"]],
            t[["user.self"]] + t[["sys.self"]], nrow(out)))
t <- system.time(out <- nv_evaluate(cases))
cat(sprintf("R nv_evaluate (texts, joined): %.2f s wall, %.2f s cpu, %d rows\n", t[["elapsed"]],
            t[["user.self"]] + t[["sys.self"]], nrow(out)))
