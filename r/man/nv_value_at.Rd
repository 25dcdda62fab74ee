\name{nv_value_at}
\alias{nv_value_at}
\alias{nv_z_at_percentile}
\title{The value at a Z-score or a percentile}
\description{
The value of a measurement at a given Z-score (or percentile) of a dataset for
a patient: M + Z x SD with the dataset's M and SD for that patient, computed as
the Z-score is, so that a measured value's Z-score gives the value back.
}
\usage{
nv_value_at(parameter, dataset, z = NULL, percentile = NULL, years = 0,
            months = 0, days = 0, sex = "M", height = 0, weight = 0)
nv_z_at_percentile(percentile)
}
\arguments{
\item{parameter}{a parameter's index or name, or \code{NULL} when the dataset
is given by its identifier or position.}
\item{dataset}{a stable identifier (see \code{\link{nv_catalogue}}), a
catalogue position, or a label unique within the parameter.}
\item{z, percentile}{the points: give one of them (0 < percentile < 100).}
\item{years, months, days, sex, height, weight}{the patient, as in
\code{\link{nv_evaluate}}.}
}
\details{
All arguments are recycled to the longest.
}
\value{
A data frame, one row per element: \code{dataset} (identifier), \code{z},
\code{percentile}, \code{m}, \code{sd}, \code{value} and \code{status}:
\code{"ok"} or why there is no value (no norm for this patient, no SD, the
patient's data cannot be used, an unknown dataset). One element's problem
never stops the call.
}
\examples{
nv_value_at("heart-mass", "heart-mass/kitzman-1988-fixed", z = c(-2, 0, 2),
            years = 45, sex = "F", height = 165, weight = 60)
}
