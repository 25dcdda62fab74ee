/* The R package's entry points: the C library's calls with R vectors. The R
 * functions (R/normvals.R) build the data frames. */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "normvals.h"

/* Rf_error never returns to the caller, so no code after a failed library call runs; a memory
   failure gets a fixed message, while any other status reports the text the library last recorded. */
static void nv_r_fail(int status) {
    Rf_error("%s", status == NV_E_MEMORY ? "out of memory" : nv_last_error());
}

/* A field's bytes: UTF-8 (a string marked Latin-1 is translated; any other
 * goes as its bytes, so that the library judges them as the batch would). */
static const char* nv_r_text(SEXP s) {
    /* NA maps to NULL, which each caller reads as a missing value: an empty field in evaluate, ""
       for a sex, -1 for a lookup, NA for a parsed number. */
    if (s == NA_STRING)
        return NULL;
    /* A translated Latin-1 string lives in R's transient allocation, which stays valid until the
       .Call returns. */
    return Rf_getCharCE(s) == CE_LATIN1 ? Rf_translateCharUTF8(s) : CHAR(s);
}

/* Whether a string is marked UTF-8 or is ASCII: its bytes are its UTF-8 form
 * in any locale. */
static int nv_r_utf8(SEXP s) {
    if (Rf_getCharCE(s) == CE_UTF8)
        return 1;
    /* Any byte of 0x80 or above in an unmarked string may not be UTF-8, so the string is refused;
       "A12" passes, a native-encoded "é" does not. */
    for (const char* c = CHAR(s); *c; ++c)
        if ((unsigned char)*c >= 0x80)
            return 0;
    return 1;
}

static SEXP nv_r_string(const char* s, size_t n) {
    /* The explicit length lets library texts that are not NUL-terminated become R strings, and
       they are marked UTF-8. */
    return Rf_mkCharLenCE(s, (int)n, CE_UTF8);
}

/* Columns: a list of NV_IN_COUNT items, each NULL (left out), a character
 * vector (NA: empty) or a double vector (NA, NaN: empty), all of one length.
 * Returns a named list of the output columns with attributes "case_status"
 * and "warnings". The case column counts from 1. */
SEXP nv_r_evaluate(SEXP columns, SEXP separator, SEXP factors) {
    /* Only a TRUE gives factors; FALSE or NA leaves text columns as character vectors. */
    const int asFactors = Rf_asLogical(factors) == TRUE;
    if (!Rf_isNewList(columns) || Rf_xlength(columns) != NV_IN_COUNT)
        Rf_error("one item per input column is needed");
    /* One byte is required: a multibyte separator such as a middle dot has a strlen above 1 and is
       refused. */
    if (!Rf_isString(separator) || Rf_xlength(separator) != 1 ||
        strlen(CHAR(STRING_ELT(separator, 0))) != 1)
        Rf_error("the decimal separator is one character");
    nv_cases cases;
    /* Zeroing leaves a left-out column with neither its number nor its text pointer set. */
    memset(&cases, 0, sizeof cases);
    cases.decimal_separator = CHAR(STRING_ELT(separator, 0))[0];
    /* Stays -1 until a present column sets it, so with every item NULL the batch has zero cases. */
    R_xlen_t count = -1;
    for (int c = 0; c < NV_IN_COUNT; ++c) {
        SEXP col = VECTOR_ELT(columns, c);
        if (Rf_isNull(col))
            continue;
        const R_xlen_t n = Rf_xlength(col);
        if (count >= 0 && n != count)
            Rf_error("the columns differ in length");
        count = n;
        if (TYPEOF(col) == REALSXP) {
            /* The R vector's storage is passed as is; NA_REAL is a NaN, so the library sees the
               empty cells. */
            cases.columns[c].number = REAL(col);
        } else if (TYPEOF(col) == STRSXP) {
            /* R_alloc memory is released when the .Call ends, including through an Rf_error;
               asking for at least one element avoids a zero-size request. */
            const char** texts = (const char**)R_alloc((size_t)(n ? n : 1), sizeof(char*));
            for (R_xlen_t i = 0; i < n; ++i)
                texts[i] = nv_r_text(STRING_ELT(col, i));
            cases.columns[c].text = texts;
        } else {
            Rf_error("column %s is neither numbers nor texts", nv_input_column_name(c));
        }
    }
    cases.count = count < 0 ? 0 : (size_t)count;
    nv_result* r = NULL;
    const int status = nv_evaluate(&cases, &r);
    if (status != NV_OK)
        nv_r_fail(status);
    const size_t rows = nv_result_rows(r);
    const int ncol = nv_output_column_count();
    /* The library's case index for each row counts from 0; it finds the input id of a row and
       becomes the 1-based case column below. */
    const int64_t* caseIndex = nv_result_int(r, nv_output_column_find("case"));
    SEXP idInput = VECTOR_ELT(columns, NV_IN_ID);
    SEXP out = PROTECT(Rf_allocVector(VECSXP, ncol));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, ncol));
    /* The dictionaries first, while the collector has no long vectors of
     * texts to walk: each text becomes an R string once. */
    SEXP dicts = PROTECT(Rf_allocVector(VECSXP, ncol));
    for (int c = 0; c < ncol; ++c) {
        if (nv_output_column_type(c) != NV_TYPE_TEXT)
            continue;
        const size_t n = nv_result_text_dictionary_size(r, c);
        const int32_t* codes = nv_result_text_codes(r, c);
        /* The given ids are reused only for the output column named "id", and only when the input
           ids were characters. */
        const int id = strcmp(nv_output_column_name(c), "id") == 0 && TYPEOF(idInput) == STRSXP;
        SEXP dict = Rf_allocVector(STRSXP, (R_xlen_t)n);
        SET_VECTOR_ELT(dicts, c, dict);
        /* An id as given is the input's own string (the batch trims ids). */
        if (id)
            for (size_t i = 0; i < rows; ++i) {
                /* A freshly allocated string vector holds blank strings, so a blank entry is one
                   not yet filled; rows with no text and codes already filled by an earlier row are
                   skipped. */
                if (codes[i] < 0 || STRING_ELT(dict, codes[i]) != R_BlankString)
                    continue;
                SEXP given = STRING_ELT(idInput, (R_xlen_t)caseIndex[i]);
                size_t length = 0;
                const char* s = nv_result_text_dictionary(r, c, (size_t)codes[i], &length);
                /* The input's own string is kept only when its bytes equal the library's text
                   exactly and are UTF-8; an id " A1 " that the batch trimmed to "A1" differs in
                   length and gets a new string below. */
                if (given != NA_STRING && (size_t)LENGTH(given) == length &&
                    memcmp(CHAR(given), s, length) == 0 && nv_r_utf8(given))
                    SET_STRING_ELT(dict, codes[i], given);
            }
        /* Every entry still blank is made from the library's bytes, so each dictionary text
           becomes one R string shared by all its rows. */
        for (size_t k = 0; k < n; ++k) {
            if (STRING_ELT(dict, (R_xlen_t)k) != R_BlankString)
                continue;
            size_t length = 0;
            const char* s = nv_result_text_dictionary(r, c, k, &length);
            SET_STRING_ELT(dict, (R_xlen_t)k, nv_r_string(s, length));
        }
    }
    for (int c = 0; c < ncol; ++c) {
        SET_STRING_ELT(names, c, Rf_mkChar(nv_output_column_name(c)));
        const int type = nv_output_column_type(c);
        SEXP v;
        if (type == NV_TYPE_INT) {
            const int64_t* a = nv_result_int(r, c);
            /* Only the case column is shifted by one; row 0 of case 0 shows as case 1, and other
               integer columns keep their values. */
            const int first = strcmp(nv_output_column_name(c), "case") == 0;
            v = Rf_allocVector(INTSXP, (R_xlen_t)rows);
            SET_VECTOR_ELT(out, c, v);
            int* o = INTEGER(v);
            for (size_t i = 0; i < rows; ++i)
                o[i] = a[i] == NV_NA_INT ? NA_INTEGER : (int)a[i] + first;
        } else if (type == NV_TYPE_REAL) {
            const double* a = nv_result_real(r, c);
            v = Rf_allocVector(REALSXP, (R_xlen_t)rows);
            SET_VECTOR_ELT(out, c, v);
            double* o = REAL(v);
            for (size_t i = 0; i < rows; ++i)
                o[i] = isnan(a[i]) ? NA_REAL : a[i];
        } else if (asFactors && nv_result_text_unique(r, c)) {
            const int32_t* codes = nv_result_text_codes(r, c);
            v = Rf_allocVector(INTSXP, (R_xlen_t)rows);
            SET_VECTOR_ELT(out, c, v);
            int* o = INTEGER(v);
            for (size_t i = 0; i < rows; ++i)
                o[i] = codes[i] < 0 ? NA_INTEGER : codes[i] + 1;
            Rf_setAttrib(v, R_LevelsSymbol, VECTOR_ELT(dicts, c));
            Rf_setAttrib(v, R_ClassSymbol, Rf_mkString("factor"));
        } else {
            const int32_t* codes = nv_result_text_codes(r, c);
            SEXP dict = VECTOR_ELT(dicts, c);
            v = Rf_allocVector(STRSXP, (R_xlen_t)rows);
            SET_VECTOR_ELT(out, c, v);
            for (size_t i = 0; i < rows; ++i)
                SET_STRING_ELT(v, (R_xlen_t)i, codes[i] < 0 ? NA_STRING : STRING_ELT(dict, codes[i]));
        }
    }
    Rf_setAttrib(out, R_NamesSymbol, names);
    /* The two attributes have one element per case, not per output row. */
    const size_t ncases = nv_result_cases(r);
    SEXP caseStatus = PROTECT(Rf_allocVector(INTSXP, (R_xlen_t)ncases));
    SEXP warnings = PROTECT(Rf_allocVector(STRSXP, (R_xlen_t)ncases));
    for (size_t i = 0; i < ncases; ++i) {
        INTEGER(caseStatus)[i] = nv_result_case_status(r)[i];
        const char* w = nv_result_case_warnings(r, i);
        /* A null or empty warning text gives NA, so a case without warnings is NA rather than "". */
        SET_STRING_ELT(warnings, (R_xlen_t)i, w && *w ? nv_r_string(w, strlen(w)) : NA_STRING);
    }
    Rf_setAttrib(out, Rf_install("case_status"), caseStatus);
    Rf_setAttrib(out, Rf_install("warnings"), warnings);
    /* The result is freed only after every text has been copied into R strings. */
    nv_result_free(r);
    /* Five objects: out, names, dicts, caseStatus and warnings. */
    UNPROTECT(5);
    return out;
}

static SEXP nv_r_str(const char* s) {
    return nv_r_string(s, strlen(s));
}

/* Builds one row per dataset as a list of columns; the names and types arrays and the column
   indexes written below must stay in the same order. */
SEXP nv_r_catalogue(void) {
    const int n = nv_dataset_count();
    const char* names[] = {"position", "id", "parameter", "parameter_name", "label", "commentary",
                           "level", "fixed", "kind", "variable", "rule", "range_variable",
                           "male_lower", "male_upper", "female_lower", "female_upper"};
    const int ncol = (int)(sizeof names / sizeof names[0]);
    SEXP out = PROTECT(Rf_allocVector(VECSXP, ncol));
    SEXP outNames = PROTECT(Rf_allocVector(STRSXP, ncol));
    const SEXPTYPE types[] = {INTSXP, STRSXP, INTSXP,  STRSXP,  STRSXP,  STRSXP,
                              STRSXP, LGLSXP, INTSXP,  STRSXP,  STRSXP,  STRSXP,
                              REALSXP, REALSXP, REALSXP, REALSXP};
    for (int c = 0; c < ncol; ++c) {
        SET_VECTOR_ELT(out, c, Rf_allocVector(types[c], n));
        SET_STRING_ELT(outNames, c, Rf_mkChar(names[c]));
    }
    for (int d = 0; d < n; ++d) {
        nv_dataset e;
        nv_parameter p;
        /* A dataset the count reports but cannot be read ends the call with the internal-error
           message. */
        if (nv_dataset_info(d, &e) != NV_OK || nv_parameter_info(e.parameter, &p) != NV_OK)
            nv_r_fail(NV_E_INTERNAL);
        INTEGER(VECTOR_ELT(out, 0))[d] = e.position;
        SET_STRING_ELT(VECTOR_ELT(out, 1), d, nv_r_str(e.id));
        INTEGER(VECTOR_ELT(out, 2))[d] = e.parameter;
        SET_STRING_ELT(VECTOR_ELT(out, 3), d, nv_r_str(p.name));
        SET_STRING_ELT(VECTOR_ELT(out, 4), d, nv_r_str(e.label));
        SET_STRING_ELT(VECTOR_ELT(out, 5), d, nv_r_str(e.commentary));
        SET_STRING_ELT(VECTOR_ELT(out, 6), d, nv_r_str(e.level));
        LOGICAL(VECTOR_ELT(out, 7))[d] = e.fixed;
        INTEGER(VECTOR_ELT(out, 8))[d] = e.kind;
        SET_STRING_ELT(VECTOR_ELT(out, 9), d, nv_r_str(e.variable));
        SET_STRING_ELT(VECTOR_ELT(out, 10), d, nv_r_str(e.rule));
        SET_STRING_ELT(VECTOR_ELT(out, 11), d, nv_r_str(e.range_variable));
        REAL(VECTOR_ELT(out, 12))[d] = e.male_lower;
        REAL(VECTOR_ELT(out, 13))[d] = e.male_upper;
        REAL(VECTOR_ELT(out, 14))[d] = e.female_lower;
        REAL(VECTOR_ELT(out, 15))[d] = e.female_upper;
    }
    Rf_setAttrib(out, R_NamesSymbol, outNames);
    UNPROTECT(2);
    return out;
}

/* Element by element, all of one length: list(value, m, sd, status). */
SEXP nv_r_value_at(SEXP dataset, SEXP age, SEXP sex, SEXP height, SEXP weight, SEXP point,
                   SEXP isPercentile) {
    /* The dataset vector's length sets n; every other argument must match it in both type and
       length, otherwise the call stops before any work. */
    const R_xlen_t n = Rf_xlength(dataset);
    if (TYPEOF(dataset) != INTSXP || TYPEOF(age) != REALSXP || TYPEOF(sex) != STRSXP ||
        TYPEOF(height) != REALSXP || TYPEOF(weight) != REALSXP || TYPEOF(point) != REALSXP ||
        Rf_xlength(age) != n || Rf_xlength(sex) != n || Rf_xlength(height) != n ||
        Rf_xlength(weight) != n || Rf_xlength(point) != n)
        Rf_error("the arguments differ in type or length");
    /* An NA sex is passed as "", so the library always gets a string. */
    const char** sexes = (const char**)R_alloc((size_t)(n ? n : 1), sizeof(char*));
    for (R_xlen_t i = 0; i < n; ++i) {
        const char* s = nv_r_text(STRING_ELT(sex, i));
        sexes[i] = s ? s : "";
    }
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 4));
    SEXP value = Rf_allocVector(REALSXP, n);
    SET_VECTOR_ELT(out, 0, value);
    SEXP m = Rf_allocVector(REALSXP, n);
    SET_VECTOR_ELT(out, 1, m);
    SEXP sd = Rf_allocVector(REALSXP, n);
    SET_VECTOR_ELT(out, 2, sd);
    SEXP status = Rf_allocVector(INTSXP, n);
    SET_VECTOR_ELT(out, 3, status);
    /* An NA for isPercentile counts as false; the library writes its results straight into the
       four R vectors. */
    const int s = nv_value_at_many((size_t)n, INTEGER(dataset), REAL(age), sexes, REAL(height),
                                   REAL(weight), REAL(point), Rf_asLogical(isPercentile) == 1,
                                   REAL(m), REAL(sd), REAL(value), INTEGER(status));
    if (s != NV_OK)
        nv_r_fail(s);
    /* The library's NaN results become R's NA in all three numeric outputs. */
    for (R_xlen_t i = 0; i < n; ++i) {
        if (isnan(REAL(value)[i]))
            REAL(value)[i] = NA_REAL;
        if (isnan(REAL(m)[i]))
            REAL(m)[i] = NA_REAL;
        if (isnan(REAL(sd)[i]))
            REAL(sd)[i] = NA_REAL;
    }
    UNPROTECT(1);
    return out;
}

SEXP nv_r_ages(SEXP years, SEXP months, SEXP days) {
    const R_xlen_t n = Rf_xlength(years);
    if (TYPEOF(years) != INTSXP || TYPEOF(months) != INTSXP || TYPEOF(days) != INTSXP ||
        Rf_xlength(months) != n || Rf_xlength(days) != n)
        Rf_error("the arguments differ in type or length");
    SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
    for (R_xlen_t i = 0; i < n; ++i)
        REAL(out)[i] = nv_age(INTEGER(years)[i], INTEGER(months)[i], INTEGER(days)[i]);
    UNPROTECT(1);
    return out;
}

/* Lookups: which = 0 input column, 1 parameter, 2 dataset; -1 for none. */
SEXP nv_r_find(SEXP which, SEXP texts) {
    const R_xlen_t n = Rf_xlength(texts);
    SEXP out = PROTECT(Rf_allocVector(INTSXP, n));
    /* Any which other than 0 or 1 is treated as a dataset lookup. */
    const int w = Rf_asInteger(which);
    for (R_xlen_t i = 0; i < n; ++i) {
        const char* s = nv_r_text(STRING_ELT(texts, i));
        INTEGER(out)[i] = !s ? -1
                          : w == 0 ? nv_input_column_find(s)
                          : w == 1 ? nv_parameter_find(s)
                                   : nv_dataset_find(s);
    }
    UNPROTECT(1);
    return out;
}

SEXP nv_r_info(void) {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
    SET_VECTOR_ELT(out, 0, Rf_mkString(nv_version()));
    SEXP inputs = Rf_allocVector(STRSXP, NV_IN_COUNT);
    SET_VECTOR_ELT(out, 1, inputs);
    for (int c = 0; c < NV_IN_COUNT; ++c)
        SET_STRING_ELT(inputs, c, Rf_mkChar(nv_input_column_name(c)));
    /* One text for each status code from 0 through NV_E_INTERNAL, indexed by code. */
    SEXP statuses = Rf_allocVector(STRSXP, NV_E_INTERNAL + 1);
    SET_VECTOR_ELT(out, 2, statuses);
    for (int s = 0; s <= NV_E_INTERNAL; ++s)
        SET_STRING_ELT(statuses, s, nv_r_str(nv_status_text(s)));
    UNPROTECT(1);
    return out;
}

SEXP nv_r_z_at_percentile(SEXP p) {
    const R_xlen_t n = Rf_xlength(p);
    /* Coercion lets integer or logical percentiles through; the coerced copy is protected while it
       is read. */
    SEXP q = PROTECT(Rf_coerceVector(p, REALSXP));
    SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
    for (R_xlen_t i = 0; i < n; ++i)
        REAL(out)[i] = nv_z_at_percentile(REAL(q)[i]);
    UNPROTECT(2);
    return out;
}

/* Texts read as the C library reads numbers (correctly rounded; R's own
 * reader may be an ulp off): NA for an empty or unreadable text. For checks
 * that compare the package's numbers with the batch's texts bit for bit. */
SEXP nv_r_parse_double(SEXP texts) {
    const R_xlen_t n = Rf_xlength(texts);
    SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
    for (R_xlen_t i = 0; i < n; ++i) {
        const char* s = nv_r_text(STRING_ELT(texts, i));
        char* end = NULL;
        const double d = s && *s ? strtod(s, &end) : 0;
        /* A number is accepted only when strtod consumes the whole text: "1.5" gives 1.5, while
           "1.5x", "1 " and "" give NA. */
        REAL(out)[i] = s && *s && end && *end == '\0' ? d : NA_REAL;
    }
    UNPROTECT(1);
    return out;
}

/* Each name and argument count must match the R side's .Call; the NULL entry ends the table. */
static const R_CallMethodDef CallEntries[] = {
    {"nv_r_parse_double", (DL_FUNC)&nv_r_parse_double, 1},
    {"nv_r_evaluate", (DL_FUNC)&nv_r_evaluate, 3},
    {"nv_r_catalogue", (DL_FUNC)&nv_r_catalogue, 0},
    {"nv_r_value_at", (DL_FUNC)&nv_r_value_at, 7},
    {"nv_r_ages", (DL_FUNC)&nv_r_ages, 3},
    {"nv_r_find", (DL_FUNC)&nv_r_find, 2},
    {"nv_r_info", (DL_FUNC)&nv_r_info, 0},
    {"nv_r_z_at_percentile", (DL_FUNC)&nv_r_z_at_percentile, 1},
    {NULL, NULL, 0}};

void R_init_normvals(DllInfo* dll) {
    R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
    /* With dynamic lookup turned off, .Call finds only the routines registered above. */
    R_useDynamicSymbols(dll, FALSE);
}
