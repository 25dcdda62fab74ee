"""The Python package against the batch: the generated cases (with bad rows)
give the batch's fields through evaluate_frame and evaluate (texts identical,
numbers bit-identical); the value at a Z-score gives the measured value back
for every dataset; one bad case never raises.

NORMVALS_LIB_CASES and NORMVALS_LIB_EXPECTED name the fixture's files (the
cases and the output of ``normvals batch`` for them); NORMVALS the program.
"""

import json
import math
import os
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import normvals as nv

CASES = os.environ.get("NORMVALS_LIB_CASES")
EXPECTED = os.environ.get("NORMVALS_LIB_EXPECTED")
NORMVALS = os.environ.get("NORMVALS")

needs_fixture = pytest.mark.skipif(
    not (CASES and EXPECTED and os.path.exists(CASES) and os.path.exists(EXPECTED)),
    reason="the batch fixture's files are not given (NORMVALS_LIB_CASES, NORMVALS_LIB_EXPECTED)",
)


def read_csv_text(path):
    # Every field as its text; bytes that are not UTF-8 kept as they were.
    return pd.read_csv(
        path, dtype=str, keep_default_na=False, encoding="utf-8", encoding_errors="surrogateescape"
    )


@pytest.fixture(scope="module")
def cases():
    return read_csv_text(CASES)


@pytest.fixture(scope="module")
def expected():
    return read_csv_text(EXPECTED)


def field_text(series):
    """The library's column as the batch's texts, with the numbers' bits for
    comparison: (texts, bits) where bits is None for a text column."""
    if pd.api.types.is_float_dtype(series.dtype):
        values = series.to_numpy(dtype=np.float64)
        return None, values
    if pd.api.types.is_integer_dtype(series.dtype):
        return [("" if pd.isna(v) else str(int(v))) for v in series], None
    if isinstance(series.dtype, pd.CategoricalDtype):
        # A categorical's empty field is NaN (an object column's is None).
        return series.astype(object).where(series.notna(), "").tolist(), None
    return [("" if v is None else v) for v in series], None


def assert_batch_fields(out, exp, lines):
    """Every output column equals the batch's column, row by row."""
    assert len(out) == len(exp)
    assert list(out["case"].to_numpy() + 2) == [int(v) for v in lines]
    for name in exp.columns:
        if name == "line":
            continue
        texts, values = field_text(out[name])
        batch = exp[name].tolist()
        if values is None:
            bad = [i for i, (a, b) in enumerate(zip(texts, batch)) if a != b]
            assert not bad, f"{name}: row {bad[0]}: {texts[bad[0]]!r} vs {batch[bad[0]]!r}"
        else:
            read = np.array([float(b) if b else np.nan for b in batch], dtype=np.float64)
            same = (values.view(np.uint64) == read.view(np.uint64)) | (
                np.isnan(values) & np.isnan(read)
            )
            bad = np.flatnonzero(~same)
            assert bad.size == 0, f"{name}: row {bad[0]}: {values[bad[0]]!r} vs {batch[bad[0]]!r}"


@needs_fixture
def test_evaluate_frame_gives_the_batchs_fields(cases, expected):
    assert len(cases) == 10000
    out = nv.evaluate_frame(cases)
    assert list(out.columns[: len(cases.columns)]) == [
        f"{c}_input" if c in ("id", "parameter") else c for c in cases.columns
    ]
    lib = out[nv.output_columns()]
    assert list(expected.columns) == ["line"] + nv.output_columns()[1:]
    assert_batch_fields(lib, expected, expected["line"])
    # The input rows are joined to their output rows.
    assert (out["years"].to_numpy() == cases["years"].to_numpy()[out["case"].to_numpy()]).all()
    statuses = set(out["status"])
    assert {"ok", "no norm"} <= statuses
    assert sum(s.startswith("error: ") for s in out["status"]) > 100


@needs_fixture
def test_evaluate_with_numbers_gives_what_the_texts_give(cases, expected):
    numeric = ["years", "months", "days", "height", "weight", "value"]
    # Python's float() rounds correctly, as the batch's reader does (pandas'
    # own parser may not: read_csv needs float_precision="round_trip").
    def number(text):
        try:
            return float(text)
        except ValueError:
            return np.nan

    numbers = {c: pd.Series([number(t) for t in cases[c]], dtype=np.float64) for c in numeric}
    # The cases whose numeric fields are numbers or empty (not hexadecimal, which
    # the batch does not read).
    ok = np.ones(len(cases), dtype=bool)
    for c in numeric:
        text = cases[c]
        ok &= (text == "") | (numbers[c].notna() & np.isfinite(numbers[c].fillna(0)) & ~text.str.contains("[xX]"))
    chosen = np.flatnonzero(ok)
    assert len(chosen) > 9000
    out = nv.evaluate(
        cases["parameter"].to_numpy()[chosen],
        id=cases["id"].to_numpy()[chosen],
        sex=cases["sex"].to_numpy()[chosen],
        fixed=cases["fixed"].to_numpy()[chosen],
        **{c: numbers[c].to_numpy(dtype=np.float64)[chosen] for c in numeric},
    )
    lines = set((chosen + 2).tolist())
    exp = expected[expected["line"].astype(int).isin(lines)].reset_index(drop=True)
    # The case index counts the chosen cases: back to the batch's lines.
    out = out.assign(case=chosen[out["case"].to_numpy()])
    # Error texts quote the field, which differs between "1.50" and 1.5.
    errors = exp["status"].str.startswith("error: ")
    exp = exp.assign(status=exp["status"].where(~errors, "error"))
    # As texts: pandas refuses to put a text that is not among a categorical's
    # categories into it.
    status = out["status"].astype(str)
    out = out.assign(status=status.where(~status.str.startswith("error: "), "error"))
    assert_batch_fields(out, exp, exp["line"])


def test_evaluate_broadcasts_and_takes_series():
    ages = pd.Series([1, 20, 45, 80])
    out = nv.evaluate("heart-mass", years=ages, sex="F", height=160, weight=55, value=300)
    for i, age in enumerate(ages):
        one = nv.evaluate(4, years=int(age), sex="f", height=160.0, weight=55.0, value=300)
        mine = out[out["case"] == i].drop(columns="case").reset_index(drop=True)
        # The texts, not the categories: each result's are the texts it holds.
        pd.testing.assert_frame_equal(mine, one.drop(columns="case"), check_categorical=False)
    # 2 x 3 broadcasting: one case per element, in C order.
    grid = nv.evaluate(
        "aortic-valve", years=np.array([[10], [50]]), height=[140, 160, 180], weight=60, value=22
    )
    assert sorted(set(grid["case"])) == list(range(6))
    # No cases: no rows, every column.
    none = nv.evaluate(np.array([], dtype=object), years=np.array([]))
    assert len(none) == 0 and list(none.columns) == nv.output_columns()


def test_bad_cases_are_rows_never_exceptions():
    out = nv.evaluate(
        ["heart-mass", "no-such", 4, 4],
        years=[45, 45, -1, 45],
        sex=["M", "M", "M", "Q"],
        height=175,
        weight=80,
        value=[400, 400, 400, None],
        warnings=True,
    )
    assert out["status"].iloc[0] == "ok"
    bad = out.groupby("case")["status"].first()
    assert bad[1].startswith('error: parameter "no-such" is not a parameter')
    assert bad[2] == 'error: years "-1" is negative'
    assert bad[3] == 'error: sex "Q" is not M or F'
    assert out.loc[out["case"] == 1, "m"].isna().all()
    assert out["parameter"].dtype == "Int64" and pd.isna(out.loc[out["case"] == 1, "parameter"]).all()
    old = nv.evaluate(4, years=130, height=175, weight=80, warnings=True)
    assert old["warnings"].iloc[0].startswith("warning: ")


def test_texts_are_categoricals_and_ids_are_the_batchs():
    b = "case b"
    # The batch trims an id and reads a blank one as none; an id as given is
    # the caller's own text object.
    for ids in (
        [" a ", b, None, "  "],
        np.array([" a ", b, None, "  "], dtype=object),
        pd.Series([" a ", b, pd.NA, "  "], dtype="string"),
        [b" a ", b.encode(), None, b"  "],
    ):
        out = nv.evaluate(["heart-mass", 4, 4, "no-such"], id=ids, years=45, height=175,
                          weight=80, value=400)
        first = out.groupby("case").head(1).reset_index(drop=True)
        assert first["id"].tolist() == ["a", b, None, None], type(ids)
        if isinstance(ids, list) and isinstance(ids[1], str):
            assert first["id"].iloc[1] is b
    # Columns of repeated texts are categoricals over the result's texts;
    # an empty field is NaN there, None among the ids.
    categorical = ["status", "database", "commentary", "m_sd_text", "z_text", "pct_text",
                   "outside_limits", "basis_variable", "dataset_id", "program"]
    for name in categorical:
        assert isinstance(out[name].dtype, pd.CategoricalDtype), name
        assert out[name].cat.categories.is_unique
    assert out["id"].dtype == object
    error = out[out["case"] == 3].iloc[0]
    assert pd.isna(error["database"]) and pd.isna(error["pct_text"]) and error["id"] is None
    assert (out["status"] == "ok").sum() == len(out) - 1


def test_evaluate_frame_keeps_the_input_rows_labels_and_columns():
    cases = pd.DataFrame(
        [[45, 0, 0, "M", 175, 80, "heart-mass", 400, "no", "x", 1.5],
         [3, 0, 0, "F", 95, 14, "nothing", 70, "no", "y", 2.5]],
        columns=["Years", "months", "days", "sex", "height", "weight", "parameter", "value",
                 "fixed", "note", "note"],
        index=["p", "q"],
    )
    out = nv.evaluate_frame(cases)
    rows = out["case"].to_numpy()
    assert list(out.index) == ["p"] * (len(out) - 1) + ["q"]
    assert list(out.columns[:11]) == list(cases.columns[:6]) + ["parameter_input"] + list(
        cases.columns[7:])
    assert (out.iloc[:, 10].to_numpy() == cases.iloc[:, 10].to_numpy()[rows]).all()
    assert out["status"].iloc[-1].startswith('error: parameter "nothing"')


def test_a_required_column_missing_raises():
    with pytest.raises(ValueError, match=r"lacks the column\(s\) fixed"):
        nv.evaluate_frame(pd.DataFrame({"years": [1], "months": [0], "days": [0], "sex": ["M"],
                                        "height": [70], "weight": [8], "parameter": [4]}))
    with pytest.raises(ValueError, match="appears twice"):
        nv.evaluate_frame(pd.DataFrame([[1, 2]], columns=["Years", "YEARS"]))
    with pytest.raises(ValueError, match="either z or percentile"):
        nv.value_at("heart-mass", 0, years=1)


def grid_patients():
    rows = []
    for years in list(range(0, 20)) + list(range(20, 100, 5)):
        for months in (0, 6):
            for h in range(40, 215, 5):
                for sex in ("M", "F"):
                    rows.append((years, months, sex, float(h), (15 if h < 100 else 22) * h * h / 1e4))
    return pd.DataFrame(rows, columns=["years", "months", "sex", "height", "weight"])


def test_value_at_round_trips_for_every_dataset():
    cat = nv.catalogue()
    grid = grid_patients()
    checked = set()
    for _, d in cat.iterrows():
        base = nv.value_at(None, d["id"], z=0, years=grid["years"], months=grid["months"],
                           sex=grid["sex"], height=grid["height"], weight=grid["weight"])
        usable = np.flatnonzero((base["status"] == "ok").to_numpy())[:: 37][:6]
        if usable.size == 0:
            # No SD anywhere on the grid: every element says why.
            assert (base["status"] != "ok").all()
            continue
        p = grid.iloc[usable].reset_index(drop=True)
        m = base["m"].to_numpy()[usable]
        sd = base["sd"].to_numpy()[usable]
        for k in (-2.5, -1.0, 0.3, 1.96, 3.2):
            v = m + k * sd
            keep = v > 0
            if not keep.any():
                continue
            out = nv.evaluate(int(d["parameter"]), years=p["years"][keep], months=p["months"][keep],
                              sex=p["sex"][keep], height=p["height"][keep], weight=p["weight"][keep],
                              value=v[keep], fixed=bool(d["fixed"]))
            rows = out[(out["database"] == d["label"]) & (out["commentary"] == d["commentary"])]
            assert len(rows) == keep.sum(), d["id"]
            q = p[keep].reset_index(drop=True)
            cases = rows["case"].to_numpy()
            back = nv.value_at(d["parameter"], d["id"], z=rows["z"].to_numpy(),
                               years=q["years"][cases].to_numpy(), months=q["months"][cases].to_numpy(),
                               sex=q["sex"][cases].to_numpy(), height=q["height"][cases].to_numpy(),
                               weight=q["weight"][cases].to_numpy())
            assert (back["status"] == "ok").all()
            scale = rows["m"].to_numpy() + np.abs(rows["z"].to_numpy()) * rows["sd"].to_numpy()
            np.testing.assert_array_less(np.abs(back["value"].to_numpy() - v[keep][cases]),
                                         4 * np.finfo(float).eps * scale + 1e-300)
            by_pct = nv.value_at(None, d["id"], percentile=rows["percentile"].to_numpy(),
                                 years=q["years"][cases].to_numpy(), months=q["months"][cases].to_numpy(),
                                 sex=q["sex"][cases].to_numpy(), height=q["height"][cases].to_numpy(),
                                 weight=q["weight"][cases].to_numpy())
            np.testing.assert_allclose(by_pct["value"], v[keep][cases], rtol=1e-9)
            checked.add(d["id"])
    assert len(checked) > len(cat) * 0.8


def test_value_at_reasons():
    out = nv.value_at("heart-mass", ["heart-mass/kitzman-1988-fixed", "no/such", "aortic-valve/capps-2000"],
                      z=2, years=45, sex="F", height=165, weight=60)
    assert out["status"].iloc[0] == "ok"
    assert out["value"].iloc[0] == out["m"].iloc[0] + 2 * out["sd"].iloc[0]
    assert out["status"].iloc[1] == 'dataset "no/such" names no dataset'
    assert "is not one of parameter" in out["status"].iloc[2]
    assert nv.value_at(None, 999, z=1)["status"].iloc[0] == "dataset 999 is not a catalogue position"
    assert out["value"].iloc[1:].isna().all()
    bad = nv.value_at(None, "heart-mass/kitzman-1988-fixed", z=[np.inf, 1], years=45, sex=["M", "X"],
                      height=165, weight=60)
    assert bad["status"].tolist() == [nv._normvals.status_text(9), nv._normvals.status_text(6)]
    assert nv.z_at_percentile(50) == 0
    assert math.isclose(nv.z_at_percentile(97.5), 1.959963984540054, rel_tol=1e-15)


@pytest.mark.skipif(not NORMVALS, reason="NORMVALS does not name the program")
def test_catalogue_is_the_programs():
    listed = json.loads(subprocess.run([NORMVALS, "catalogue", "--format", "json"], check=True,
                                       capture_output=True, text=True).stdout)
    cat = nv.catalogue()
    assert len(cat) == len(listed)
    for (_, mine), theirs in zip(cat.iterrows(), listed):
        assert mine["position"] == theirs["position"]
        assert mine["label"] == theirs["database"]
        assert mine["commentary"] == theirs["commentary"]
        assert mine["parameter"] == theirs["parameter"]
        assert mine["fixed"] == theirs["fixed"]
        if "id" in theirs:
            assert mine["id"] == theirs["id"]
    assert cat["id"].is_unique
