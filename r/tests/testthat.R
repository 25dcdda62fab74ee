library(testthat)
library(normvals)
test_check("normvals")
