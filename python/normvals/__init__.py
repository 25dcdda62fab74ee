"""Normal values (M ± SD), Z-scores and percentages of norm of heart and
great-vessel measurements, and the value at a Z-score or a percentile.

The evaluation is the one ``normvals batch`` runs, through the C library
libnormvals: the same input columns read by the same rules, and the same
output columns, numbers and texts.  Where the batch writes an empty field, a
number here is NaN (an integer ``pandas.NA``) and a text is missing
(``pandas.isna`` is true: NaN in a categorical column, ``None`` in ``id``).

The text columns but ``id`` (``status``, ``database``, ``commentary``,
``m_sd_text``, ``z_text``, ``pct_text``, ``outside_limits``,
``basis_variable``, ``dataset_id``, ``program``) are pandas categoricals whose
categories are the texts of that result, each once; they compare equal to
their texts (``out["status"] == "ok"``, ``.str.startswith``).  To put a text
into one that is not among its categories, or to compare results' dtypes,
convert with ``.astype(str)`` or ``.astype(object)`` first.  ``id``, nearly
all distinct, is a column of Python texts.

Functions:

* :func:`evaluate` -- cases given as arrays (NumPy, pandas, lists, scalars;
  broadcast against each other), one output row per norm row.
* :func:`evaluate_frame` -- cases given as a data frame with the batch's
  column names (any letter case), returned joined to their output rows.
* :func:`catalogue` -- every dataset with its identifier, label and range.
* :func:`value_at` -- the value at a Z-score or a percentile for a dataset
  and a patient (M + Z·SD), with the reason where there is none.

A case that cannot be evaluated never raises: its one output row says why in
the ``status`` column (``ok``, ``no norm`` or ``error: ...``), as in the batch.
"""

from __future__ import annotations

import math
import numbers
from typing import Any, Optional

import numpy as np
import pandas as pd

from . import _normvals

__all__ = [
    "evaluate",
    "evaluate_frame",
    "catalogue",
    "parameters",
    "value_at",
    "z_at_percentile",
    "input_columns",
    "output_columns",
    "__version__",
]

__version__ = _normvals.version()

_INPUT = _normvals.input_columns()  # [(name, required)], the batch's order
_ID = [name for name, _ in _INPUT].index("id")


def input_columns() -> list[str]:
    """The batch's input column names, in its order."""
    return [name for name, _ in _INPUT]


def output_columns() -> list[str]:
    """The output column names: ``case`` (the case's index from 0, the batch's
    ``line``), then the batch's columns in its order."""
    return list(_OUTPUT_NAMES)


# ---- Input columns ------------------------------------------------------------


def _is_missing(v: Any) -> bool:
    if v is None or v is pd.NA:
        return True
    return isinstance(v, float) and math.isnan(v)


def _column(values: np.ndarray):
    """One input column for the library: a float64 array (NaN: empty) for
    numbers, else an object array or a list of texts (None: empty)."""
    kind = values.dtype.kind
    if kind in "fiub":
        return np.ascontiguousarray(values, dtype=np.float64)
    if kind in "US":
        return values.astype(object)
    # Objects: texts, numbers (with missing values) or a mix.
    inferred = pd.api.types.infer_dtype(values, skipna=True)
    missing = pd.isna(values)
    if inferred in ("string", "bytes"):
        return np.where(missing, None, values) if missing.any() else values
    if inferred in ("integer", "floating", "mixed-integer-float", "decimal", "empty"):
        if inferred == "empty":
            return [None] * len(values)
        return np.where(missing, np.nan, values).astype(np.float64)
    items = values.tolist()
    out = []
    for v in items:
        if _is_missing(v):
            out.append(None)
        elif isinstance(v, (str, bytes)):
            out.append(v)
        elif isinstance(v, (bool, np.bool_)):
            out.append("1" if v else "0")
        elif isinstance(v, numbers.Integral):
            out.append(str(int(v)))
        elif isinstance(v, numbers.Real):
            out.append(repr(float(v)))
        else:
            out.append(str(v))
    return out


def _numbers(values: np.ndarray) -> np.ndarray:
    """A column as float64, NaN for a missing value."""
    if values.dtype.kind in "fiub":
        return values.astype(np.float64)
    return np.array([np.nan if _is_missing(v) else float(v) for v in values.tolist()],
                    dtype=np.float64)


def _as_array(v: Any) -> np.ndarray:
    if isinstance(v, (pd.Series, pd.Index)):
        if isinstance(v.dtype, pd.api.extensions.ExtensionDtype):
            return v.astype(object).where(v.notna(), None).to_numpy(dtype=object)
        return v.to_numpy()
    if isinstance(v, pd.api.extensions.ExtensionArray):
        return np.asarray(v.astype(object))
    return np.asarray(v)


# ---- Output ----------------------------------------------------------------------


def _frame(columns) -> pd.DataFrame:
    data = {}
    for name, kind, values in columns:
        if kind == _normvals.TYPE_TEXT and isinstance(values, tuple):
            # Codes into the library's dictionary, each text once: a
            # categorical over it, without a text object per row.
            codes, texts = values
            data[name] = pd.Categorical.from_codes(codes, dtype=pd.CategoricalDtype(texts))
        elif kind == _normvals.TYPE_INT:
            missing = values == _normvals.NA_INT
            if name == "case" or not missing.any():
                data[name] = values
            else:
                data[name] = pd.arrays.IntegerArray(np.where(missing, 0, values), missing)
        else:
            # Numbers as the library's own arrays; ids (nearly all distinct)
            # as text objects.
            data[name] = values
    return pd.DataFrame(data, copy=False)


def _run(columns: list, count: int, decimal_separator: str, warnings: bool) -> pd.DataFrame:
    out_columns, case_status, case_warnings = _normvals.evaluate(
        columns, count, decimal_separator
    )
    frame = _frame(out_columns)
    if warnings:
        cases = frame["case"].to_numpy()
        texts = np.full(count, None, dtype=object)
        for i, w in case_warnings.items():
            texts[i] = w
        frame["warnings"] = texts[cases] if count else np.array([], dtype=object)
    return frame


_OUTPUT_NAMES = _normvals.output_columns()


def evaluate(
    parameter: Any,
    *,
    years: Any = 0,
    months: Any = 0,
    days: Any = 0,
    sex: Any = "M",
    height: Any = 0,
    weight: Any = 0,
    value: Any = None,
    fixed: Any = False,
    id: Any = None,
    decimal_separator: str = ".",
    warnings: bool = False,
) -> pd.DataFrame:
    """Evaluates cases given as arrays, one output row per norm row.

    Every argument is a scalar, a sequence, a NumPy array or a pandas Series;
    they are broadcast against each other (NumPy's rules) and flattened, so
    ``evaluate("heart-mass", years=ages, sex=sexes, height=h, weight=w,
    value=masses)`` scores one case per element.  Each argument is read as the
    batch reads its column of the same name:

    parameter
        index 0 to 8 or a name such as ``"heart-mass"`` (see :func:`parameters`).
    years, months, days
        whole numbers; the age is their sum in years.
    sex
        ``"M"`` or ``"F"`` (any letter case; empty is M).
    height, weight
        cm and kg; 0 or missing when unknown.
    value
        the measured value (mm or g); missing or 0 for the norms alone.
    fixed
        whether the heart was fixed (``True``/``False``, 1/0, ``"yes"``/``"no"``).
    id
        an optional text returned in the ``id`` column.

    Numbers are read as their shortest exact decimal form; NaN and ``None``
    are empty fields (which the batch counts as 0, except for the parameter).

    Returns a data frame with :func:`output_columns`: ``case`` is the case's
    position (from 0) in the flattened input; the repeated texts are
    categoricals (see the module's description).  A case without norm gives one
    row with status ``no norm``; a case that cannot be read or evaluated one
    row with status ``error: <reason>``; no case raises.  With
    ``warnings=True`` a ``warnings`` column holds the batch's warnings of the
    case (implausible age, height or body mass), one per line, or None.

    >>> evaluate("heart-mass", years=45, sex="M", height=175, weight=80,
    ...          value=420)[["database", "m", "sd", "z"]]  # doctest: +SKIP
    """
    given = {
        "id": id,
        "years": years,
        "months": months,
        "days": days,
        "sex": sex,
        "height": height,
        "weight": weight,
        "parameter": parameter,
        "value": value,
        "fixed": fixed,
    }
    names = [name for name, _ in _INPUT]
    present = {k: _as_array(v) for k, v in given.items() if v is not None}
    shape = np.broadcast_shapes(*(a.shape for a in present.values()))
    count = int(np.prod(shape)) if shape else 1
    columns = []
    for name in names:
        if name not in present:
            columns.append(None)
            continue
        a = np.broadcast_to(present[name], shape).reshape(-1)
        columns.append(_column(a))
    return _run(columns, count, decimal_separator, warnings)


def evaluate_frame(
    cases: pd.DataFrame, *, decimal_separator: str = ".", warnings: bool = False
) -> pd.DataFrame:
    """Evaluates the rows of a data frame whose columns carry the batch's
    names (``years, months, days, sex, height, weight, parameter, fixed``
    required; ``id, value`` optional; any letter case, blanks around the name
    ignored; other columns are kept but not read).

    Returns the input rows joined to their output rows: for each norm row
    (or the one row of a case without norm or with an error) the input row's
    columns, then the output columns (:func:`output_columns`, as :func:`evaluate`
    gives them).  An input
    column whose name is also an output column's (``id``, ``parameter``,
    ``case``) is renamed with the suffix ``_input``.  The result's index is
    the input row's index label repeated for each of its output rows.

    Raises ``ValueError`` when a required column is missing or a column
    appears twice, as the batch refuses such a header.
    """
    found: dict[int, str] = {}
    for label in cases.columns:
        c = _normvals.input_column_find(str(label))
        if c < 0:
            continue
        if c in found:
            raise ValueError(f'column "{_INPUT[c][0]}" appears twice')
        found[c] = label
    count = len(cases)
    columns = [
        _column(_as_array(cases[found[c]])) if c in found else None for c in range(len(_INPUT))
    ]
    out = _run(columns, count, decimal_separator, warnings)
    taken = set(out.columns)
    rows = out["case"].to_numpy()
    labels = [f"{c}_input" if str(c) in taken else c for c in cases.columns]
    arrays = [cases.iloc[:, k].array.take(rows) for k in range(cases.shape[1])]
    labels += list(out.columns)
    arrays += [out[name].array for name in out.columns]
    # Column by column, without copying the output's arrays or merging the
    # columns into blocks (which copies them all); the labels set afterwards,
    # as the input's may repeat.
    joined = pd.DataFrame(dict(enumerate(arrays)), index=cases.index.take(rows), copy=False)
    joined.columns = pd.Index(labels, dtype=object)
    return joined


def parameters() -> pd.DataFrame:
    """The nine parameters: index, name (as batch files give it), text, unit."""
    return pd.DataFrame(_normvals.parameters(), columns=["index", "name", "text", "unit"])


def catalogue() -> pd.DataFrame:
    """Every dataset, in the order of result rows: position, stable
    identifier (``id``, such as ``"aortic-valve/capps-2000"``), parameter index
    and name, label, commentary, level (empty where the parameter has none),
    fixed preparation, kind (1 equation, 2 morphometric), the basis variable,
    rule and range variable, and the ranges for male and female (±inf for an
    open end)."""
    return pd.DataFrame(_normvals.catalogue())


def z_at_percentile(percentile: Any) -> Any:
    """The Z-score at a percentile (inverse of 100·Φ), element by element."""
    p = np.asarray(percentile, dtype=np.float64)
    z = np.vectorize(_normvals.z_at_percentile, otypes=[np.float64])(p)
    return z if z.ndim else float(z)


_CATALOGUE = _normvals.catalogue()


def _dataset_position(parameter: Any, dataset: Any) -> tuple[int, str]:
    """The catalogue position for a dataset given by its identifier, its
    position, or its label within the parameter; (-1, reason) for none."""
    param = None
    if not _is_missing(parameter):
        param = _normvals.parameter_find(str(int(parameter)) if isinstance(parameter, numbers.Integral) else str(parameter))
        if param < 0:
            return -1, f'parameter "{parameter}" is not a parameter'
    if isinstance(dataset, numbers.Integral) and not isinstance(dataset, bool):
        d = int(dataset)
        if not 0 <= d < len(_CATALOGUE):
            return -1, f"dataset {d} is not a catalogue position"
    else:
        text = str(dataset)
        d = _normvals.dataset_find(text)
        if d < 0:
            matches = [
                e["position"]
                for e in _CATALOGUE
                if e["label"] == text and (param is None or e["parameter"] == param)
            ]
            if len(matches) != 1:
                why = "names no dataset" if not matches else "names more than one dataset; use its id"
                return -1, f'dataset "{text}" {why}'
            d = matches[0]
    if param is not None and _CATALOGUE[d]["parameter"] != param:
        return -1, f'dataset "{_CATALOGUE[d]["id"]}" is not one of parameter "{parameter}"'
    return d, ""


def value_at(
    parameter: Any,
    dataset: Any,
    *,
    z: Any = None,
    percentile: Any = None,
    years: Any = 0,
    months: Any = 0,
    days: Any = 0,
    sex: Any = "M",
    height: Any = 0,
    weight: Any = 0,
) -> pd.DataFrame:
    """The value at a Z-score (or a percentile) of a dataset for a patient:
    M + Z·SD, with the dataset's M and SD for that patient.

    ``dataset`` is a stable identifier (``"heart-mass/kitzman-1988-fixed"``),
    a catalogue position, or a label unique within ``parameter`` (which may
    be None with an identifier or a position).  Give ``z`` or ``percentile``
    (0 < percentile < 100).  Every argument is broadcast as in
    :func:`evaluate`.

    Returns a data frame, one row per element: ``dataset`` (identifier),
    ``z``, ``percentile``, ``m``, ``sd``, ``value`` and ``status``: ``ok``, or
    why there is no value (the dataset gives no norm for this patient, no SD,
    the patient's data cannot be used, ...) -- never an exception for one
    element.
    """
    if (z is None) == (percentile is None):
        raise ValueError("give either z or percentile")
    point = z if z is not None else percentile
    arrays = [
        _as_array(a) for a in (parameter, dataset, point, years, months, days, sex, height, weight)
    ]
    shape = np.broadcast_shapes(*(a.shape for a in arrays))
    flat = [np.broadcast_to(a, shape).reshape(-1) for a in arrays]
    n = int(np.prod(shape)) if shape else 1
    pos = np.empty(n, dtype=np.int32)
    reasons = [""] * n
    resolved: dict = {}
    for i, (pv, dv) in enumerate(zip(flat[0].tolist(), flat[1].tolist())):
        key = (type(pv), pv, type(dv), dv)
        if key not in resolved:
            resolved[key] = _dataset_position(pv, dv)
        pos[i], reasons[i] = resolved[key]
    point_values = np.asarray(flat[2], dtype=np.float64)
    parts = [_numbers(flat[k]) for k in (3, 4, 5)]
    parts = [np.where(np.isnan(p), 0.0, p) for p in parts]
    whole = np.ones(n, dtype=bool)
    for p in parts:
        whole &= (p == np.floor(p)) & (p >= 0) & (p <= 2**31 - 1)
    for i in np.flatnonzero(~whole):
        if not reasons[i]:
            reasons[i] = "years, months and days must be whole numbers, not negative"
    ints = [np.where(whole, p, 0).astype(np.int32) for p in parts]
    ages = _normvals.ages(ints[0], ints[1], ints[2])
    sexes = ["" if _is_missing(s) else str(s) for s in flat[6].tolist()]
    heights = np.nan_to_num(_numbers(flat[7]), nan=0.0)
    weights = np.nan_to_num(_numbers(flat[8]), nan=0.0)
    safe = np.where(pos < 0, 0, pos).astype(np.int32)
    value, m, sd, status = _normvals.value_at_many(
        safe, ages, sexes, heights, weights, point_values, percentile is not None
    )
    texts = []
    for i in range(n):
        if reasons[i]:
            texts.append(reasons[i])
            value[i] = m[i] = sd[i] = np.nan
        elif status[i] == _normvals.OK:
            texts.append("ok")
        else:
            texts.append(_normvals.status_text(int(status[i])))
    ids = [_CATALOGUE[p]["id"] if p >= 0 else None for p in pos]
    if percentile is not None:
        zs = z_at_percentile(point_values) if n else np.array([])
        ps = point_values
    else:
        zs = point_values
        ps = 50 * np.array([math.erfc(-v / math.sqrt(2)) for v in point_values.tolist()])
    return pd.DataFrame(
        {
            "dataset": ids,
            "z": np.asarray(zs, dtype=np.float64).reshape(-1),
            "percentile": ps,
            "m": m,
            "sd": sd,
            "value": value,
            "status": texts,
        }
    )
