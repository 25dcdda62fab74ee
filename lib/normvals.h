/* libnormvals: normal values (M +- SD), Z-scores and percentages of norm of
 * heart and great-vessel measurements, and the value at a Z-score or a
 * percentile, for programs in C and for other languages' bindings.
 *
 * C11 (and C++). Every function is thread-safe: the library keeps no mutable
 * state but each thread's last error message. Texts are UTF-8 and end with a
 * NUL; those the library returns stay valid as long as the library is loaded
 * (catalogue, names, messages) or until the result they belong to is freed.
 *
 * The evaluation is the one the command line's batch runs: the same input
 * columns, read by the same rules, and the same output columns, numbers and
 * texts. Where the batch writes an empty field, a number here is NaN (an
 * integer NV_NA_INT) and a text is missing (a null pointer, code -1).
 */
#ifndef NORMVALS_H
#define NORMVALS_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define NV_API
#elif defined(__GNUC__)
#define NV_API __attribute__((visibility("default")))
#else
#define NV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Version -------------------------------------------------------------
 * NV_ABI_VERSION is the library's SONAME number (libnormvals.so.1): it changes
 * only when a declaration below changes incompatibly. */
#define NV_ABI_VERSION 1

/* The library's version, "1.0.0". */
NV_API const char* nv_version(void);
/* The ABI version the library was built with; compare with NV_ABI_VERSION. */
NV_API int nv_abi_version(void);

/* ---- Status codes ---------------------------------------------------------- */
typedef enum nv_status {
    NV_OK = 0,
    NV_E_ARGUMENT = 1,  /* a null pointer, a count or an index out of range */
    NV_E_MEMORY = 2,    /* out of memory */
    NV_E_COLUMN = 3,    /* an input column is missing or given twice */
    NV_E_PARAMETER = 4, /* no such parameter */
    NV_E_DATASET = 5,   /* no such dataset */
    NV_E_PATIENT = 6,   /* the patient's data cannot be used (sex, age, size) */
    NV_E_NO_NORM = 7,   /* the dataset gives no norm for this patient */
    NV_E_NO_SD = 8,     /* the dataset gives no SD for this patient (M alone) */
    NV_E_POINT = 9,     /* the Z-score is not finite, or the percentile not in (0, 100) */
    NV_E_INTERNAL = 10  /* a fault of the library */
} nv_status;

/* What a status code means, one phrase ("" for NV_OK). */
NV_API const char* nv_status_text(int status);
/* The message of the last call on this thread that failed: the status's
 * phrase with the details ("" after a call that succeeded). */
NV_API const char* nv_last_error(void);

/* ---- Parameters ---------------------------------------------------------- */
typedef struct nv_parameter {
    int32_t index;    /* 0 to nv_parameter_count() - 1 */
    const char* name; /* "aortic-valve", as batch files name it */
    const char* text; /* "Aortic valve diameter (mm)" */
    const char* unit; /* "mm", "g" */
} nv_parameter;

NV_API int32_t nv_parameter_count(void);
NV_API int nv_parameter_info(int32_t index, nv_parameter* out);
/* The index a text names (a decimal index or a name), as the batch reads the
 * parameter column; -1 when it names none. */
NV_API int32_t nv_parameter_find(const char* text);

/* ---- The catalogue ------------------------------------------------------- */
typedef struct nv_dataset {
    int32_t position;  /* 0 to nv_dataset_count() - 1, the order of result rows */
    int32_t parameter; /* the parameter's index */
    const char* id;    /* stable identifier, "aortic-valve/capps-2000" */
    const char* label; /* the database column's text */
    const char* commentary;
    const char* level;             /* the level measured, "" where the parameter has none */
    int32_t fixed;                 /* 1: fixed preparation, 0: not fixed */
    int32_t kind;                  /* 1 equation, 2 morphometric data */
    const char* variable;          /* index variable: "age", "height", "weight",
                                      "bsa_du_bois", "bsa_haycock"; "" for a fixed value */
    const char* rule;              /* "table", "equation", "constant"; "" without a rule */
    const char* range_variable;    /* the variable of the ranges below */
    double male_lower, male_upper; /* where the dataset yields a value; +-inf open */
    double female_lower, female_upper;
} nv_dataset;

NV_API int32_t nv_dataset_count(void);
NV_API int nv_dataset_info(int32_t position, nv_dataset* out);
/* The position of a dataset by its identifier; -1 when there is none. */
NV_API int32_t nv_dataset_find(const char* id);

/* ---- Evaluation: input --------------------------------------------------- */
/* The batch's input columns, in its order. */
enum nv_input_column_index {
    NV_IN_ID,
    NV_IN_YEARS,
    NV_IN_MONTHS,
    NV_IN_DAYS,
    NV_IN_SEX,
    NV_IN_HEIGHT,
    NV_IN_WEIGHT,
    NV_IN_PARAMETER,
    NV_IN_VALUE,
    NV_IN_FIXED,
    NV_IN_COUNT
};

/* "id", "years", ...; NULL for an index out of range. */
NV_API const char* nv_input_column_name(int column);
/* 1 when the batch requires the column, 0 when it is optional, -1 for none. */
NV_API int nv_input_column_required(int column);
/* The column a name gives, in any letter case, blanks around ignored; -1 for
 * a name the batch does not use. */
NV_API int nv_input_column_find(const char* name);

/* One input column: count texts, read exactly as the batch reads its fields
 * (a null pointer is an empty field), or count numbers (NaN is an empty
 * field; a number is read as its shortest exact decimal form). Both null:
 * the column is left out, which only the optional columns may be. */
typedef struct nv_column {
    const char* const* text;
    const double* number;
} nv_column;

typedef struct nv_cases {
    size_t count;
    nv_column columns[NV_IN_COUNT];
    char decimal_separator; /* '.' or ','; 0 means '.' */
} nv_cases;

/* ---- Evaluation: output -------------------------------------------------- */
/* The output columns: "case" (the case's index from 0; the batch's "line"),
 * then the batch's columns in the batch's order. */
typedef enum nv_type {
    NV_TYPE_INT = 1,  /* int64_t, NV_NA_INT where the batch's field is empty */
    NV_TYPE_REAL = 2, /* double, NaN where the batch's field is empty */
    NV_TYPE_TEXT = 3  /* int32_t codes into a dictionary of texts, -1 where the field is empty */
} nv_type;
#define NV_NA_INT INT64_MIN

NV_API int nv_output_column_count(void);
NV_API const char* nv_output_column_name(int column);
NV_API int nv_output_column_type(int column);       /* nv_type, 0 for no such column */
NV_API int nv_output_column_find(const char* name); /* exact name; -1 for none */

/* What a case gave, one per case. */
enum nv_case_status { NV_CASE_OK = 0, NV_CASE_NO_NORM = 1, NV_CASE_ERROR = 2 };

typedef struct nv_result nv_result;

/* Evaluates every case: one output row per norm row of a case, one row for a
 * case without norm or with an error (its status says why), cases in input
 * order. A case that cannot be evaluated is never a failure of the call.
 * On success *out holds the result, to be freed with nv_result_free. */
NV_API int nv_evaluate(const nv_cases* cases, nv_result** out);
/* One case, its fields as the batch's text fields (NV_IN_COUNT pointers, null
 * for an empty or left-out field). */
NV_API int nv_evaluate_case(const char* const fields[NV_IN_COUNT], char decimal_separator,
                            nv_result** out);
NV_API void nv_result_free(nv_result* result);

NV_API size_t nv_result_rows(const nv_result* result);
NV_API size_t nv_result_cases(const nv_result* result);
/* nv_case_status of each case (nv_result_cases() values). */
NV_API const int32_t* nv_result_case_status(const nv_result* result);
/* The warnings of a case (the batch's warning messages), one per line, each
 * line ended by '\n'; "" when there are none. */
NV_API const char* nv_result_case_warnings(const nv_result* result, size_t case_index);

/* A column's values (nv_result_rows() of them); NULL when the column has
 * another type. */
NV_API const int64_t* nv_result_int(const nv_result* result, int column);
NV_API const double* nv_result_real(const nv_result* result, int column);
NV_API const int32_t* nv_result_text_codes(const nv_result* result, int column);
/* The column's dictionary: its texts, code 0 up (equal texts may have
 * different codes, unless nv_result_text_unique says otherwise). */
NV_API size_t nv_result_text_dictionary_size(const nv_result* result, int column);
NV_API const char* nv_result_text_dictionary(const nv_result* result, int column, size_t code,
                                             size_t* length);
/* 1 when each text of the column's dictionary is there once (one code per
 * text), 0 when equal texts may have different codes or for no text column.
 * Every text column but the ids (nearly all distinct) has a unique
 * dictionary. */
NV_API int nv_result_text_unique(const nv_result* result, int column);
/* One row's text; NULL where the field is empty or the arguments are wrong. */
NV_API const char* nv_result_text(const nv_result* result, int column, size_t row);

/* ---- The value at a Z-score or a percentile ----------------------------- */
typedef struct nv_patient {
    double age;      /* years; nv_age gives it from years, months and days */
    const char* sex; /* "M" or "F" (any letter case; empty is M), as the batch reads it */
    double height;   /* cm */
    double weight;   /* kg */
} nv_patient;

/* The age the batch computes from its columns years, months and days. */
NV_API double nv_age(int32_t years, int32_t months, int32_t days);

/* The dataset's M and SD for the patient and M + z * SD (computed as the
 * Z-score is, so that a value's Z-score gives the value back). m, sd and value
 * may each be null; value is NaN and the status says why where there is none
 * (NV_E_NO_NORM, NV_E_NO_SD, NV_E_POINT). */
NV_API int nv_value_at_z(int32_t dataset, const nv_patient* patient, double z, double* m,
                         double* sd, double* value);
/* The same at a percentile, 0 < percentile < 100. */
NV_API int nv_value_at_percentile(int32_t dataset, const nv_patient* patient, double percentile,
                                  double* m, double* sd, double* value);
/* The Z-score at a percentile (the inverse of 100 x Phi); NaN outside [0, 100]. */
NV_API double nv_z_at_percentile(double percentile);

/* Many at once, element by element: n datasets, patients and points (z, or
 * percentiles when is_percentile is not 0); value[i] NaN and status[i] its
 * reason where there is none. Returns NV_OK or NV_E_ARGUMENT; m, sd and status
 * may be null. */
NV_API int nv_value_at_many(size_t n, const int32_t* dataset, const double* age,
                            const char* const* sex, const double* height, const double* weight,
                            const double* point, int is_percentile, double* m, double* sd,
                            double* value, int32_t* status);

#ifdef __cplusplus
}
#endif

#endif /* NORMVALS_H */
