/* The C library alone on a batch file: nv_evaluate over the file's texts,
 * held in memory, timed in processor seconds (user + system) per run.
 *
 *   normvals_lib_eval cases.csv [runs]
 *
 * Prints one line per run: "lib nv_evaluate: <cpu> s cpu, <rows> rows". The
 * reader splits records at line ends and fields at commas outside quotes
 * ("" inside quotes is a quote), which the generated cases need. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include "normvals.h"

static double cpu_seconds(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec / 1e6 +
           (double)u.ru_stime.tv_sec + (double)u.ru_stime.tv_usec / 1e6;
}

static char* read_file(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    size_t cap = 1 << 20, n = 0;
    char* buf = malloc(cap + 1);
    for (;;) {
        if (!buf) {
            fclose(f);
            return NULL;
        }
        n += fread(buf + n, 1, cap - n, f);
        if (n < cap)
            break;
        cap *= 2;
        char* grown = realloc(buf, cap + 1);
        if (!grown)
            free(buf);
        buf = grown;
    }
    const int failed = ferror(f);
    fclose(f);
    if (failed) {
        free(buf);
        return NULL;
    }
    buf[n] = '\0';
    *size = n;
    return buf;
}

/* Splits the record at *pos in place into at most max fields (NUL-ended);
 * returns the field count and moves *pos past the record. */
static int split_record(char* text, size_t size, size_t* pos, char** fields, int max) {
    int count = 0;
    size_t i = *pos;
    while (i < size) {
        char* out = text + i;
        char* start = out;
        if (text[i] == '"') {
            ++i;
            while (i < size) {
                if (text[i] == '"' && i + 1 < size && text[i + 1] == '"') {
                    *out++ = '"';
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    break;
                } else {
                    *out++ = text[i++];
                }
            }
        }
        while (i < size && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
            *out++ = text[i++];
        const char end = i < size ? text[i] : '\n';
        *out = '\0';
        if (count < max)
            fields[count++] = start;
        ++i;
        if (end == '\r' && i < size && text[i] == '\n')
            ++i;
        if (end != ',')
            break;
    }
    *pos = i;
    return count;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s cases.csv [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? atoi(argv[2]) : 1;
    size_t size = 0;
    char* text = read_file(argv[1], &size);
    if (!text) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    enum { MaxFields = 64 };
    char* fields[MaxFields];
    size_t pos = 0;
    const int width = split_record(text, size, &pos, fields, MaxFields);
    int column_of_field[MaxFields];
    for (int f = 0; f < width; ++f)
        column_of_field[f] = nv_input_column_find(fields[f]);
    size_t records = 0;
    for (size_t i = pos; i < size; ++i)
        records += text[i] == '\n';
    if (size > 0 && text[size - 1] != '\n')
        ++records;

    nv_cases cases;
    memset(&cases, 0, sizeof cases);
    const char** columns[NV_IN_COUNT] = {0};
    for (int f = 0; f < width; ++f) {
        const int c = column_of_field[f];
        if (c >= 0 && !columns[c]) {
            columns[c] = calloc(records ? records : 1, sizeof(char*));
            if (!columns[c])
                return 1;
            cases.columns[c].text = columns[c];
        }
    }
    size_t n = 0;
    while (pos < size && n < records) {
        const int got = split_record(text, size, &pos, fields, MaxFields);
        for (int f = 0; f < width; ++f) {
            const int c = column_of_field[f];
            if (c >= 0 && columns[c] && cases.columns[c].text == columns[c])
                columns[c][n] = f < got ? fields[f] : "";
        }
        ++n;
    }
    cases.count = n;

    for (int r = 0; r < runs; ++r) {
        nv_result* result = NULL;
        const double start = cpu_seconds();
        const int status = nv_evaluate(&cases, &result);
        const double used = cpu_seconds() - start;
        if (status != NV_OK) {
            fprintf(stderr, "nv_evaluate: %s\n", nv_last_error());
            return 1;
        }
        printf("lib nv_evaluate: %.2f s cpu, %zu rows\n", used, nv_result_rows(result));
        fflush(stdout);
        nv_result_free(result);
    }
    for (int c = 0; c < NV_IN_COUNT; ++c)
        free(columns[c]);
    free(text);
    return 0;
}
