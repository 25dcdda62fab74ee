\name{nv_catalogue}
\alias{nv_catalogue}
\title{The catalogue of normative datasets}
\description{
Every dataset, in the order of result rows.
}
\usage{
nv_catalogue()
}
\value{
A data frame: \code{position} (from 0), \code{id} (the stable identifier,
such as \code{"aortic-valve/capps-2000"}), \code{parameter} (index 0 to 8) and
\code{parameter_name}, \code{label}, \code{commentary}, \code{level} (empty
where the parameter has none), \code{fixed} (preparation state), \code{kind}
(1 equation, 2 morphometric data), the basis \code{variable}, \code{rule} and
\code{range_variable}, and the ranges \code{male_lower, male_upper,
female_lower, female_upper} where the dataset yields a value (\code{Inf} for
an open end).
}
\examples{
cat <- nv_catalogue()
cat[cat$parameter_name == "heart-mass", c("id", "label", "fixed")]
}
