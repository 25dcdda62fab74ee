# The R package against the batch: the generated cases (with bad rows) give
# the batch's fields (texts identical, numbers bit-identical); the value at a
# Z-score gives the measured value back for every dataset; a bad case is a
# row with its reason. NORMVALS_LIB_CASES and NORMVALS_LIB_EXPECTED name the
# fixture's files: the cases and the output of normvals batch for them.

cases_file <- Sys.getenv("NORMVALS_LIB_CASES")
expected_file <- Sys.getenv("NORMVALS_LIB_EXPECTED")
have_fixture <- nzchar(cases_file) && file.exists(cases_file) && file.exists(expected_file)

read_text_csv <- function(path) {
  utils::read.csv(path, colClasses = "character", na.strings = character(0),
                  check.names = FALSE, encoding = "UTF-8")
}

# Numbers read exactly (the C library's reader), for bit-for-bit comparison.
exact <- function(texts) .Call(normvals:::nv_r_parse_double, texts)

expect_batch_fields <- function(out, exp) {
  expect_equal(nrow(out), nrow(exp))
  expect_identical(as.character(out$case + 1L), exp$line)
  for (name in setdiff(names(exp), "line")) {
    mine <- out[[name]]
    batch <- exp[[name]]
    if (is.double(mine)) {
      b <- exact(batch)
      same <- (is.na(mine) & is.na(b)) | (!is.na(mine) & !is.na(b) & mine == b)
    } else {
      text <- ifelse(is.na(mine), "", as.character(mine))
      same <- enc2utf8(text) == enc2utf8(batch)
    }
    bad <- which(!same)
    expect(length(bad) == 0,
           sprintf("%s: row %d: %s vs \"%s\"", name, bad[1], format(mine[bad[1]], digits = 17),
                   batch[bad[1]]))
  }
}

test_that("nv_evaluate gives the batch's fields for 10,000 cases with bad rows", {
  skip_if_not(have_fixture, "the batch fixture's files are not given")
  cases <- read_text_csv(cases_file)
  exp <- read_text_csv(expected_file)
  expect_equal(nrow(cases), 10000)
  expect_identical(names(exp), c("line", nv_output_columns()[-1]))
  out <- nv_evaluate(cases, join = FALSE)
  expect_batch_fields(out, exp)
  expect_true(all(c("ok", "no norm") %in% out$status))
  # The repeated texts are factors: startsWith wants their texts.
  expect_true(is.factor(out$status) && is.character(out$id))
  expect_gt(sum(startsWith(as.character(out$status), "error: ")), 100)
  joined <- nv_evaluate(cases)
  expect_identical(joined$years, cases$years[joined$case])
  expect_identical(names(joined)[1:2], c("id_input", "years"))
  expect_s3_class(joined, "data.frame")
  expect_identical(rownames(joined), as.character(seq_len(nrow(out))))
  expect_identical(joined[names(out)], out)
})

test_that("numbers give what their texts give", {
  skip_if_not(have_fixture, "the batch fixture's files are not given")
  cases <- read_text_csv(cases_file)
  exp <- read_text_csv(expected_file)
  numeric <- c("years", "months", "days", "height", "weight", "value")
  ok <- rep(TRUE, nrow(cases))
  for (c in numeric) {
    x <- exact(cases[[c]])
    ok <- ok & (cases[[c]] == "" | (!is.na(x) & is.finite(x) & !grepl("[xX]", cases[[c]])))
  }
  chosen <- which(ok)
  expect_gt(length(chosen), 9000)
  data <- cases[chosen, ]
  for (c in numeric) data[[c]] <- exact(data[[c]])
  out <- nv_evaluate(data, join = FALSE)
  out$case <- chosen[out$case]
  e <- exp[exp$line %in% as.character(chosen + 1L), ]
  # Error texts quote the field, which differs between "1.50" and 1.5.
  e$status[startsWith(e$status, "error: ")] <- "error"
  # As texts: a factor takes no value outside its levels.
  out$status <- as.character(out$status)
  out$status[startsWith(out$status, "error: ")] <- "error"
  expect_batch_fields(out, e)
})

test_that("a bad case is a row with its reason; bad columns stop", {
  d <- data.frame(years = c(45, -1, 45), months = 0, days = 0, sex = c("M", "M", "Q"),
                  height = 175, weight = 80, parameter = c("heart-mass", "4", "4"),
                  value = 400, fixed = "no")
  out <- nv_evaluate(d, join = FALSE)
  first <- out[!duplicated(out$case), ]
  expect_identical(as.character(first$status[2:3]), c("error: years \"-1\" is negative",
                                        "error: sex \"Q\" is not M or F"))
  expect_true(is.na(first$m[2]))
  # The batch trims an id and reads a blank one as none.
  d$id <- c(" a ", "b", "  ")
  ids <- nv_evaluate(d, join = FALSE)
  expect_identical(ids$id[!duplicated(ids$case)], c("a", "b", NA))
  d$id <- NULL
  expect_identical(as.character(out$status[out$case == 1]), rep("ok", sum(out$case == 1)))
  # factors = FALSE: the same texts as character vectors.
  texts <- nv_evaluate(d, join = FALSE, factors = FALSE)
  expect_true(is.character(texts$status) && is.character(texts$m_sd_text))
  for (name in names(out)) expect_identical(texts[[name]],
    if (is.factor(out[[name]])) as.character(out[[name]]) else out[[name]], label = name)
  expect_error(nv_evaluate(d[, -9]), "lacks the column\\(s\\) fixed")
  names(d)[2] <- "YEARS"
  expect_error(nv_evaluate(d), "appears twice")
  old <- nv_evaluate(data.frame(years = 130, months = 0, days = 0, sex = "M", height = 175,
                                weight = 80, parameter = 4, fixed = 0), warnings = TRUE)
  expect_match(old$warnings[1], "^warning: ")
})

test_that("the value at Z round-trips for every dataset", {
  cat <- nv_catalogue()
  grid <- expand.grid(sex = c("M", "F"), height = seq(40, 210, 5), months = c(0, 6),
                      years = c(0:19, seq(20, 95, 5)), stringsAsFactors = FALSE)
  grid$weight <- ifelse(grid$height < 100, 15, 22) * grid$height^2 / 1e4
  checked <- 0
  for (d in seq_len(nrow(cat))) {
    id <- cat$id[d]
    base <- nv_value_at(NULL, id, z = 0, years = grid$years, months = grid$months,
                        sex = grid$sex, height = grid$height, weight = grid$weight)
    usable <- which(base$status == "ok")
    if (length(usable) == 0) {
      expect_true(all(base$status != "ok"))
      next
    }
    usable <- usable[seq(1, length(usable), length.out = min(4, length(usable)))]
    p <- grid[usable, ]
    for (k in c(-2.5, -1, 0.3, 1.96, 3.2)) {
      v <- base$m[usable] + k * base$sd[usable]
      keep <- v > 0
      if (!any(keep)) next
      q <- p[keep, ]
      out <- nv_evaluate(data.frame(years = q$years, months = q$months, days = 0, sex = q$sex,
                                    height = q$height, weight = q$weight,
                                    parameter = cat$parameter[d], value = v[keep],
                                    fixed = cat$fixed[d]), join = FALSE)
      rows <- out[out$database == cat$label[d] & out$commentary == cat$commentary[d], ]
      expect_equal(nrow(rows), sum(keep), label = id)
      back <- nv_value_at(cat$parameter[d], id, z = rows$z, years = q$years[rows$case],
                          months = q$months[rows$case], sex = q$sex[rows$case],
                          height = q$height[rows$case], weight = q$weight[rows$case])
      expect_true(all(back$status == "ok"))
      scale <- rows$m + abs(rows$z) * rows$sd
      expect_true(all(abs(back$value - v[keep][rows$case]) <= 4 * .Machine$double.eps * scale),
                  label = id)
      by_pct <- nv_value_at(NULL, id, percentile = rows$percentile, years = q$years[rows$case],
                            months = q$months[rows$case], sex = q$sex[rows$case],
                            height = q$height[rows$case], weight = q$weight[rows$case])
      expect_equal(by_pct$value, v[keep][rows$case], tolerance = 1e-9)
      checked <- checked + 1
    }
  }
  expect_gt(checked, 200)
})

test_that("nv_value_at says why there is no value", {
  out <- nv_value_at("heart-mass", c("heart-mass/kitzman-1988-fixed", "no/such",
                                     "aortic-valve/capps-2000"),
                     z = 2, years = 45, sex = "F", height = 165, weight = 60)
  expect_identical(out$status[1], "ok")
  expect_identical(out$value[1], out$m[1] + 2 * out$sd[1])
  expect_identical(out$status[2], "dataset \"no/such\" names no dataset")
  expect_match(out$status[3], "is not one of parameter")
  expect_true(all(is.na(out$value[2:3])))
  expect_identical(nv_value_at(NULL, 999, z = 1)$status, "dataset 999 is not a catalogue position")
  bad <- nv_value_at(NULL, "heart-mass/kitzman-1988-fixed", z = c(Inf, 1), years = 45,
                     sex = c("M", "X"), height = 165, weight = 60)
  expect_match(bad$status[1], "Z-score is not finite")
  expect_match(bad$status[2], "cannot be used")
  expect_equal(nv_z_at_percentile(97.5), 1.959963984540054, tolerance = 1e-15)
  expect_error(nv_value_at("heart-mass", 0, years = 1), "either z or percentile")
})

test_that("the catalogue has every dataset once", {
  cat <- nv_catalogue()
  expect_false(anyDuplicated(cat$id) > 0)
  expect_identical(cat$position, seq_len(nrow(cat)) - 1L)
  expect_true(all(cat$male_lower <= cat$male_upper))
})
