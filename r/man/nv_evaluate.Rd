\name{nv_evaluate}
\alias{nv_evaluate}
\alias{nv_input_columns}
\alias{nv_output_columns}
\alias{nv_version}
\title{Evaluate cases: normal values, Z-scores and percentages of norm}
\description{
Evaluates the rows of a data frame whose columns carry the batch's names,
giving one output row per norm row (and one row for a case without norm or
with an error), with the batch's output columns and status values.
}
\usage{
nv_evaluate(data, decimal_separator = ".", warnings = FALSE, join = TRUE,
            factors = TRUE)
nv_input_columns()
nv_output_columns()
nv_version()
}
\arguments{
\item{data}{a data frame (or a list of equal-length vectors) with the columns
\code{years, months, days, sex, height, weight, parameter, fixed} (required)
and \code{id, value} (optional), named in any letter case. Numeric columns are
read as their shortest exact decimal form; character columns exactly as the
batch reads its fields. \code{NA} is an empty field, which the batch counts
as 0 (sex: M, fixed: not fixed) except for the parameter.}
\item{decimal_separator}{\code{"."} or \code{","}: of the texts read and of
the text columns written.}
\item{warnings}{add a column \code{warnings} with the batch's warnings of the
case (implausible age, height or body mass), or \code{NA}.}
\item{join}{put the input row's columns before the output columns (an input
column named like an output column gets the suffix \code{_input}); with
\code{FALSE} only the output columns.}
\item{factors}{give the text columns but \code{id} as factors (the default;
see Value); with \code{FALSE} as character vectors.}
}
\value{
A data frame. \code{case} is the row of \code{data} (from 1; the batch's
\code{line}); then \code{id, parameter, bsa_du_bois, bsa_haycock, status}
(\code{"ok"}, \code{"no norm"} or \code{"error: <reason>"}), \code{database,
commentary, kind, m, sd, z, pct, m_sd_text, z_text, pct_text, percentile,
lower_limit, upper_limit, outside_limits (\code{"true"} or \code{"false"}), basis_variable, basis_value, interval_low,
interval_high, dataset_id, program} as in the batch (see \code{nv_output_columns()}).

The text columns \code{status, database, commentary, m_sd_text, z_text,
pct_text, outside_limits, basis_variable, dataset_id, program} are factors
whose levels are the texts of that result (each once), as their texts repeat;
\code{id} is a character vector. A factor compares equal to its texts
(\code{res$status == "ok"}); for functions that want texts
(\code{startsWith}), or to assign a text that is not among its levels (which
would give \code{NA}), use \code{as.character} or \code{factors = FALSE}.

A case that cannot be evaluated never stops the call: its status says why. A missing
required column, or one given twice, is an error.
}
\examples{
cases <- data.frame(id = c("a", "b"), years = c(45, 3), months = 0, days = 0,
                    sex = c("M", "F"), height = c(175, 95), weight = c(80, 14),
                    parameter = "heart-mass", value = c(420, 70), fixed = FALSE)
res <- nv_evaluate(cases)
res[, c("id", "database", "m", "sd", "z", "status")]
}
