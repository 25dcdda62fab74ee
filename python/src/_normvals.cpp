// The Python extension: the C library's calls with NumPy arrays and Python
// texts. The package (normvals/__init__.py) builds the data frames.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "normvals.h"

namespace py = pybind11;

namespace {

[[noreturn]] void Raise(int Status) {
    if (Status == NV_E_MEMORY)
        throw std::bad_alloc();
    throw std::invalid_argument(nv_last_error());
}

// A text of the library as a Python text (the library's texts are UTF-8).
py::str Text(const char* s, std::size_t n) {
    PyObject* o = PyUnicode_DecodeUTF8(s, static_cast<Py_ssize_t>(n), "strict");
    if (!o)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(o);
}
py::str Text(const char* s) {
    return Text(s, std::strlen(s));
}

// An input column held for the call: texts or numbers.
struct TInputColumn {
    // Texts converted for the call (a deque: each keeps its place).
    std::deque<std::string> Owned;
    std::vector<const char*> Pointers;
    // For the id column: the caller's elements (borrowed), and whether each
    // one's text is the element's own UTF-8 form.
    std::vector<PyObject*> Objects;
    std::vector<std::uint8_t> Own;
    py::array_t<double, py::array::c_style | py::array::forcecast> Numbers;
};

// A text element's UTF-8 form: the text object's own where it has one (kept
// by the object, which the caller's sequence holds for the call), else a copy
// in Col.Owned; null for an empty field.
const char* ElementText(PyObject* V, TInputColumn& Col) {
    if (PyUnicode_Check(V)) {
        Py_ssize_t size = 0;
        if (const char* utf8 = PyUnicode_AsUTF8AndSize(V, &size)) {
            // A NUL would end the field early: the batch reads such a field
            // from a file, where it is a character like any other.
            if (std::memchr(utf8, '\0', static_cast<std::size_t>(size)))
                throw std::invalid_argument("a text holds a NUL character");
            return utf8;
        }
        // Undecodable bytes read with errors="surrogateescape" go through as
        // the bytes they were, as the batch reads them.
        PyErr_Clear();
        PyObject* b = PyUnicode_AsEncodedString(V, "utf-8", "surrogateescape");
        if (!b)
            throw py::error_already_set();
        Col.Owned.push_back(py::reinterpret_steal<py::bytes>(b).cast<std::string>());
    } else if (PyBytes_Check(V)) {
        Col.Owned.emplace_back(PyBytes_AS_STRING(V), static_cast<std::size_t>(PyBytes_GET_SIZE(V)));
    } else if (V == Py_None) {
        return nullptr;
    } else {
        throw std::invalid_argument("a text column holds something that is not a text");
    }
    if (Col.Owned.back().find('\0') != std::string::npos)
        throw std::invalid_argument("a text holds a NUL character");
    return Col.Owned.back().c_str();
}

// The texts of a list or of a one-dimensional object array.
void ReadTexts(const py::handle Item, std::size_t Count, bool KeepObjects, TInputColumn& Col) {
    PyObject* const* elements = nullptr;
    py::ssize_t stride = 1;
    py::array objects;
    if (PyList_Check(Item.ptr())) {
        if (static_cast<std::size_t>(PyList_GET_SIZE(Item.ptr())) != Count)
            throw std::invalid_argument("a column's length is not the number of cases");
        elements = reinterpret_cast<PyListObject*>(Item.ptr())->ob_item;
    } else if (py::isinstance<py::array>(Item)) {
        objects = py::reinterpret_borrow<py::array>(Item);
        if (objects.dtype().kind() != 'O' || objects.ndim() != 1)
            throw std::invalid_argument("a text column is a list or an object array");
        if (static_cast<std::size_t>(objects.shape(0)) != Count)
            throw std::invalid_argument("a column's length is not the number of cases");
        if (objects.strides(0) % static_cast<py::ssize_t>(sizeof(PyObject*)) != 0)
            throw std::invalid_argument("an object array's elements are not aligned");
        elements = static_cast<PyObject* const*>(objects.data());
        stride = objects.strides(0) / static_cast<py::ssize_t>(sizeof(PyObject*));
    } else {
        throw std::invalid_argument("a text column is a list or an object array");
    }
    Col.Pointers.resize(Count);
    if (KeepObjects) {
        Col.Objects.resize(Count);
        Col.Own.resize(Count);
    }
    for (std::size_t i = 0; i < Count; ++i) {
        PyObject* v = elements[static_cast<py::ssize_t>(i) * stride];
        const std::size_t owned = Col.Owned.size();
        Col.Pointers[i] = ElementText(v, Col);
        if (KeepObjects) {
            Col.Objects[i] = v;
            Col.Own[i] = Col.Pointers[i] && Col.Owned.size() == owned && PyUnicode_Check(v);
        }
    }
}

// A new reference to the text a library's dictionary entry holds.
PyObject* NewText(const nv_result* R, int Column, std::size_t Code) {
    std::size_t length = 0;
    const char* s = nv_result_text_dictionary(R, Column, Code, &length);
    PyObject* o = PyUnicode_DecodeUTF8(s, static_cast<Py_ssize_t>(length), "strict");
    if (!o)
        throw py::error_already_set();
    return o;
}

// A text column as an object array, None where the field is empty. With Input
// (the id column), a row whose text is its case's input text as given holds
// the caller's text object itself.
py::array ObjectColumn(const nv_result* R, int Column, const TInputColumn* Input) {
    const std::size_t rows = nv_result_rows(R);
    const std::int32_t* codes = nv_result_text_codes(R, Column);
    const std::int64_t* cases = nv_result_int(R, nv_output_column_find("case"));
    std::vector<py::object> dictionary(nv_result_text_dictionary_size(R, Column));
    py::array out(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows)});
    auto** data = static_cast<PyObject**>(out.mutable_data());
    // A new object array holds None: each element is replaced.
    for (std::size_t i = 0; i < rows; ++i) {
        PyObject* o = Py_None;
        if (const std::int32_t code = codes[i]; code >= 0) {
            const auto k = static_cast<std::size_t>(code);
            const auto c = static_cast<std::size_t>(cases[i]);
            std::size_t length = 0;
            const char* s = nv_result_text_dictionary(R, Column, k, &length);
            // The batch trims an id: only an id as given is the caller's object.
            if (Input && !Input->Own.empty() && Input->Own[c] &&
                std::string_view(Input->Pointers[c]) == std::string_view(s, length)) {
                o = Input->Objects[c];
            } else {
                if (!dictionary[k])
                    dictionary[k] = py::reinterpret_steal<py::object>(NewText(R, Column, k));
                o = dictionary[k].ptr();
            }
        }
        Py_INCREF(o);
        PyObject* old = data[i];
        data[i] = o;
        Py_XDECREF(old);
    }
    return out;
}

// Evaluates count cases. Columns has one item per input column (in the
// library's order): None for a column left out, a float64 array of count
// numbers (NaN: empty), or a list or object array of count texts (str or
// bytes; None: empty). Returns (columns, case_status,
// warnings): columns a list of (name, type, data), data an array for numbers
// and integers; for texts (codes, texts) where the column's dictionary holds
// each text once, else an object array of the rows' texts (None: empty);
// warnings a dict case -> text for the cases that have warnings.
py::tuple Evaluate(const py::list& Columns, std::size_t Count, const std::string& Separator) {
    if (Columns.size() != NV_IN_COUNT)
        throw std::invalid_argument("one item per input column is needed");
    if (Separator.size() != 1)
        throw std::invalid_argument("the decimal separator is one character");
    std::vector<TInputColumn> in(NV_IN_COUNT);
    nv_cases cases{};
    cases.count = Count;
    cases.decimal_separator = Separator[0];
    for (int c = 0; c < NV_IN_COUNT; ++c) {
        const py::handle item = Columns[static_cast<std::size_t>(c)];
        TInputColumn& col = in[static_cast<std::size_t>(c)];
        if (item.is_none())
            continue;
        if (py::isinstance<py::array>(item) &&
            py::array(py::reinterpret_borrow<py::array>(item)).dtype().kind() == 'f') {
            col.Numbers = py::reinterpret_borrow<py::array>(item);
            if (static_cast<std::size_t>(col.Numbers.size()) != Count)
                throw std::invalid_argument("a column's length is not the number of cases");
            cases.columns[c].number = col.Numbers.data();
            continue;
        }
        ReadTexts(item, Count, c == NV_IN_ID, col);
        // A column of no cases is still given.
        static const char* const none = nullptr;
        cases.columns[c].text = Count ? col.Pointers.data() : &none;
    }
    nv_result* raw = nullptr;
    int status;
    {
        py::gil_scoped_release release;
        status = nv_evaluate(&cases, &raw);
    }
    if (status != NV_OK)
        Raise(status);
    // The arrays view the result's columns; the last of them frees it.
    const py::capsule owner(raw, [](void* p) { nv_result_free(static_cast<nv_result*>(p)); });
    const std::size_t rows = nv_result_rows(raw);
    const auto n = static_cast<py::ssize_t>(rows);
    py::list columns;
    for (int c = 0; c < nv_output_column_count(); ++c) {
        const int type = nv_output_column_type(c);
        const char* name = nv_output_column_name(c);
        py::object data;
        if (type == NV_TYPE_INT) {
            data = py::array_t<std::int64_t>(n, nv_result_int(raw, c), owner);
        } else if (type == NV_TYPE_REAL) {
            data = py::array_t<double>(n, nv_result_real(raw, c), owner);
        } else if (std::strcmp(name, "id") == 0) {
            data = ObjectColumn(raw, c, &in[NV_IN_ID]);
        } else if (!nv_result_text_unique(raw, c)) {
            data = ObjectColumn(raw, c, nullptr);
        } else {
            py::array_t<std::int32_t> codes(n, nv_result_text_codes(raw, c), owner);
            const std::size_t size = nv_result_text_dictionary_size(raw, c);
            py::list texts(size);
            for (std::size_t k = 0; k < size; ++k)
                PyList_SET_ITEM(texts.ptr(), static_cast<Py_ssize_t>(k), NewText(raw, c, k));
            data = py::make_tuple(codes, texts);
        }
        columns.append(py::make_tuple(name, type, data));
    }
    const std::size_t count = nv_result_cases(raw);
    py::array_t<std::int32_t> caseStatus(static_cast<py::ssize_t>(count),
                                         nv_result_case_status(raw), owner);
    py::dict warnings;
    for (std::size_t i = 0; i < count; ++i)
        if (const char* w = nv_result_case_warnings(raw, i); w && *w)
            warnings[py::int_(i)] = Text(w);
    return py::make_tuple(columns, caseStatus, warnings);
}

py::list Catalogue() {
    py::list out;
    for (std::int32_t d = 0; d < nv_dataset_count(); ++d) {
        nv_dataset e{};
        if (const int s = nv_dataset_info(d, &e); s != NV_OK)
            Raise(s);
        nv_parameter p{};
        if (const int s = nv_parameter_info(e.parameter, &p); s != NV_OK)
            Raise(s);
        py::dict row;
        row["position"] = e.position;
        row["id"] = Text(e.id);
        row["parameter"] = e.parameter;
        row["parameter_name"] = Text(p.name);
        row["label"] = Text(e.label);
        row["commentary"] = Text(e.commentary);
        row["level"] = Text(e.level);
        row["fixed"] = e.fixed != 0;
        row["kind"] = e.kind;
        row["variable"] = Text(e.variable);
        row["rule"] = Text(e.rule);
        row["range_variable"] = Text(e.range_variable);
        row["male_lower"] = e.male_lower;
        row["male_upper"] = e.male_upper;
        row["female_lower"] = e.female_lower;
        row["female_upper"] = e.female_upper;
        out.append(row);
    }
    return out;
}

py::list Parameters() {
    py::list out;
    for (std::int32_t i = 0; i < nv_parameter_count(); ++i) {
        nv_parameter p{};
        if (const int s = nv_parameter_info(i, &p); s != NV_OK)
            Raise(s);
        out.append(py::make_tuple(p.index, Text(p.name), Text(p.text), Text(p.unit)));
    }
    return out;
}

using TDoubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using TInts = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;

// Element by element (equal lengths): value, m, sd and status arrays.
py::tuple ValueAtMany(const TInts& Dataset, const TDoubles& Age,
                      const std::vector<std::string>& Sex, const TDoubles& Height,
                      const TDoubles& Weight, const TDoubles& Point, bool IsPercentile) {
    const std::size_t n = static_cast<std::size_t>(Dataset.size());
    if (static_cast<std::size_t>(Age.size()) != n || Sex.size() != n ||
        static_cast<std::size_t>(Height.size()) != n ||
        static_cast<std::size_t>(Weight.size()) != n || static_cast<std::size_t>(Point.size()) != n)
        throw std::invalid_argument("the arrays differ in length");
    std::vector<const char*> sex(n);
    for (std::size_t i = 0; i < n; ++i)
        sex[i] = Sex[i].c_str();
    py::array_t<double> m(static_cast<py::ssize_t>(n)), sd(static_cast<py::ssize_t>(n)),
        value(static_cast<py::ssize_t>(n));
    py::array_t<std::int32_t> status(static_cast<py::ssize_t>(n));
    const int s =
        nv_value_at_many(n, Dataset.data(), Age.data(), sex.data(), Height.data(), Weight.data(),
                         Point.data(), IsPercentile ? 1 : 0, m.mutable_data(), sd.mutable_data(),
                         value.mutable_data(), status.mutable_data());
    if (s != NV_OK)
        Raise(s);
    return py::make_tuple(value, m, sd, status);
}

} // namespace

PYBIND11_MODULE(_normvals, m) {
    m.doc() = "The C library libnormvals; use the package normvals.";
    m.def("version", [] { return std::string(nv_version()); });
    m.def("abi_version", &nv_abi_version);
    m.def("input_columns", [] {
        py::list out;
        for (int c = 0; c < NV_IN_COUNT; ++c)
            out.append(py::make_tuple(nv_input_column_name(c), nv_input_column_required(c) == 1));
        return out;
    });
    m.def("output_columns", [] {
        py::list out;
        for (int c = 0; c < nv_output_column_count(); ++c)
            out.append(py::str(nv_output_column_name(c)));
        return out;
    });
    m.def("input_column_find",
          [](const std::string& name) { return nv_input_column_find(name.c_str()); });
    m.def("parameter_find",
          [](const std::string& text) { return nv_parameter_find(text.c_str()); });
    m.def("dataset_find", [](const std::string& id) { return nv_dataset_find(id.c_str()); });
    m.def("evaluate", &Evaluate);
    m.def("catalogue", &Catalogue);
    m.def("parameters", &Parameters);
    m.def("age", &nv_age);
    m.def("ages", [](const TInts& Years, const TInts& Months, const TInts& Days) {
        const std::size_t n = static_cast<std::size_t>(Years.size());
        if (static_cast<std::size_t>(Months.size()) != n ||
            static_cast<std::size_t>(Days.size()) != n)
            throw std::invalid_argument("the arrays differ in length");
        py::array_t<double> age(static_cast<py::ssize_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            age.mutable_data()[i] = nv_age(Years.data()[i], Months.data()[i], Days.data()[i]);
        return age;
    });
    m.def("status_text", [](int s) { return std::string(nv_status_text(s)); });
    m.def("z_at_percentile", &nv_z_at_percentile);
    m.def("value_at_many", &ValueAtMany);
    m.attr("CASE_OK") = static_cast<int>(NV_CASE_OK);
    m.attr("CASE_NO_NORM") = static_cast<int>(NV_CASE_NO_NORM);
    m.attr("CASE_ERROR") = static_cast<int>(NV_CASE_ERROR);
    m.attr("TYPE_INT") = static_cast<int>(NV_TYPE_INT);
    m.attr("TYPE_REAL") = static_cast<int>(NV_TYPE_REAL);
    m.attr("TYPE_TEXT") = static_cast<int>(NV_TYPE_TEXT);
    m.attr("NA_INT") = static_cast<std::int64_t>(NV_NA_INT);
    m.attr("OK") = static_cast<int>(NV_OK);
}
