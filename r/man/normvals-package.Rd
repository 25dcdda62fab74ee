\name{normvals-package}
\alias{normvals-package}
\alias{normvals}
\docType{package}
\title{Normal Values of Heart and Great-Vessel Measurements}
\description{
Normal values (M and SD), Z-scores, percentiles and percentages of norm of
heart and great-vessel measurements, from published normative datasets, and
the value at a given Z-score or percentile. The package calls the C library
libnormvals, which evaluates every case as the command line's
\code{normvals batch} does: the same input columns, read by the same rules, and
the same output columns, numbers and texts. Where the batch writes an empty
field the package gives \code{NA}.
}
\seealso{
\code{\link{nv_evaluate}}, \code{\link{nv_catalogue}}, \code{\link{nv_value_at}}
}
