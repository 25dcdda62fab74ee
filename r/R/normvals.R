# The R functions over the C library: data frames in and out. Every number and
# text comes from the library, which evaluates each case as the command line's
# batch does.

.info <- function() .Call(nv_r_info)

nv_version <- function() .info()[[1]]

nv_input_columns <- function() .info()[[2]]

nv_output_columns <- function() {
  names(.Call(nv_r_evaluate, .empty_columns(), ".", FALSE))
}

.empty_columns <- function() {
  cols <- rep(list(character(0)), length(nv_input_columns()))
  cols
}

# One input column for the library: numbers as doubles (NA: empty), anything
# else as texts (NA: empty).
.column <- function(x) {
  if (is.factor(x)) x <- as.character(x)
  if (is.logical(x)) return(ifelse(is.na(x), NA_real_, as.numeric(x)))
  if (is.numeric(x)) return(as.double(x))
  as.character(x)
}

.run <- function(columns, decimal_separator, warnings, factors) {
  out <- .Call(nv_r_evaluate, columns, decimal_separator, factors)
  case_warnings <- attr(out, "warnings")
  attributes(out) <- list(names = names(out))
  frame <- as.data.frame(out, stringsAsFactors = FALSE, optional = TRUE)
  if (warnings) frame$warnings <- case_warnings[frame$case]
  frame
}

nv_evaluate <- function(data, decimal_separator = ".", warnings = FALSE, join = TRUE,
                        factors = TRUE) {
  if (!is.data.frame(data)) data <- as.data.frame(data, stringsAsFactors = FALSE)
  inputs <- nv_input_columns()
  found <- .Call(nv_r_find, 0L, names(data))
  columns <- vector("list", length(inputs))
  for (k in seq_along(found)) {
    c <- found[k]
    if (c < 0) next
    if (!is.null(columns[[c + 1]]))
      stop(sprintf("column \"%s\" appears twice", inputs[c + 1]), call. = FALSE)
    columns[[c + 1]] <- .column(data[[k]])
  }
  out <- tryCatch(.run(columns, decimal_separator, warnings, factors),
                  error = function(e) stop(conditionMessage(e), call. = FALSE))
  if (!join) return(out)
  # The input's columns row by row of the output, then the output's columns;
  # built as a list, as indexing the data frame would name every repeated row.
  rows <- out$case
  left <- lapply(data, function(x) if (is.null(dim(x))) x[rows] else x[rows, , drop = FALSE])
  clash <- names(left) %in% names(out)
  names(left)[clash] <- paste0(names(left)[clash], "_input")
  joined <- c(left, out)
  attr(joined, "row.names") <- .set_row_names(length(rows))
  class(joined) <- "data.frame"
  joined
}

nv_catalogue <- function() {
  as.data.frame(.Call(nv_r_catalogue), stringsAsFactors = FALSE)
}

nv_z_at_percentile <- function(percentile) {
  .Call(nv_r_z_at_percentile, as.double(percentile))
}

.catalogue_cache <- new.env(parent = emptyenv())

.dataset_position <- function(parameter, dataset, cat) {
  param <- NA_integer_
  if (!is.na(parameter)) {
    param <- .Call(nv_r_find, 1L, as.character(parameter))
    if (param < 0) return(list(-1L, sprintf("parameter \"%s\" is not a parameter", parameter)))
  }
  if (is.numeric(dataset)) {
    d <- as.integer(dataset)
    if (is.na(d) || d < 0 || d >= nrow(cat))
      return(list(-1L, sprintf("dataset %s is not a catalogue position", format(dataset))))
  } else {
    text <- as.character(dataset)
    d <- .Call(nv_r_find, 2L, text)
    if (d < 0) {
      matches <- cat$position[cat$label == text & (is.na(param) | cat$parameter == param)]
      if (length(matches) != 1)
        return(list(-1L, sprintf("dataset \"%s\" %s", text,
          if (length(matches) == 0) "names no dataset" else "names more than one dataset; use its id")))
      d <- matches
    }
  }
  if (!is.na(param) && cat$parameter[d + 1] != param)
    return(list(-1L, sprintf("dataset \"%s\" is not one of parameter \"%s\"", cat$id[d + 1], parameter)))
  list(as.integer(d), "")
}

nv_value_at <- function(parameter, dataset, z = NULL, percentile = NULL, years = 0, months = 0,
                        days = 0, sex = "M", height = 0, weight = 0) {
  if (is.null(z) == is.null(percentile)) stop("give either z or percentile", call. = FALSE)
  if (is.null(parameter)) parameter <- NA
  point <- if (is.null(z)) percentile else z
  args <- list(parameter, dataset, point, years, months, days, sex, height, weight)
  n <- max(vapply(args, length, 1L))
  args <- lapply(args, rep_len, length.out = n)
  if (is.null(.catalogue_cache$cat)) .catalogue_cache$cat <- nv_catalogue()
  cat <- .catalogue_cache$cat
  pos <- integer(n)
  reasons <- character(n)
  for (i in seq_len(n)) {
    r <- .dataset_position(args[[1]][[i]], args[[2]][[i]], cat)
    pos[i] <- r[[1]]
    reasons[i] <- r[[2]]
  }
  parts <- lapply(args[4:6], function(x) { x <- as.double(x); x[is.na(x)] <- 0; x })
  whole <- Reduce(`&`, lapply(parts, function(x) x == floor(x) & x >= 0 & x <= .Machine$integer.max))
  reasons[!whole & reasons == ""] <- "years, months and days must be whole numbers, not negative"
  ints <- lapply(parts, function(x) as.integer(ifelse(whole, x, 0)))
  age <- .Call(nv_r_ages, ints[[1]], ints[[2]], ints[[3]])
  sexes <- as.character(args[[7]])
  sexes[is.na(sexes)] <- ""
  num <- function(x) { x <- as.double(x); x[is.na(x)] <- 0; x }
  res <- .Call(nv_r_value_at, ifelse(pos < 0, 0L, pos), age, sexes, num(args[[8]]),
               num(args[[9]]), as.double(args[[3]]), !is.null(percentile))
  statuses <- .info()[[3]]
  status <- ifelse(res[[4]] == 0L, "ok", statuses[res[[4]] + 1L])
  bad <- reasons != ""
  status[bad] <- reasons[bad]
  value <- res[[1]]; m <- res[[2]]; sd <- res[[3]]
  value[bad] <- NA_real_; m[bad] <- NA_real_; sd[bad] <- NA_real_
  pt <- as.double(args[[3]])
  data.frame(
    dataset = ifelse(pos < 0, NA_character_, cat$id[pmax(pos, 0L) + 1L]),
    z = if (is.null(z)) nv_z_at_percentile(pt) else pt,
    percentile = if (is.null(z)) pt else 100 * stats::pnorm(pt),
    m = m, sd = sd, value = value, status = status,
    stringsAsFactors = FALSE)
}
