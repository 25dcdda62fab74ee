"""Builds the Python package normvals against an installed libnormvals.

    /usr/bin/python3 -m pip install --no-build-isolation ./python

finds the library with pkg-config (PKG_CONFIG_PATH=build/lib/uninstalled for a
build tree), or where NORMVALS_INCLUDE_DIR and NORMVALS_LIB_DIR say. Needs
Debian's python3-pybind11, python3-numpy and python3-pandas; nothing is
downloaded.
"""

import os
import re
import shlex
import subprocess

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup

HERE = os.path.dirname(os.path.abspath(__file__))


def pkg_config(*args):
    try:
        out = subprocess.run(["pkg-config", *args, "normvals"], check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return shlex.split(out)


include_dirs = [os.environ["NORMVALS_INCLUDE_DIR"]] if "NORMVALS_INCLUDE_DIR" in os.environ else []
library_dirs = [os.environ["NORMVALS_LIB_DIR"]] if "NORMVALS_LIB_DIR" in os.environ else []
if not include_dirs:
    cflags = pkg_config("--cflags-only-I")
    if cflags is None:
        raise SystemExit("libnormvals not found: install it (cmake --install) or set PKG_CONFIG_PATH, "
                         "or NORMVALS_INCLUDE_DIR and NORMVALS_LIB_DIR")
    include_dirs = [f[2:] for f in cflags]
if not library_dirs:
    library_dirs = [f[2:] for f in (pkg_config("--libs-only-L") or [])]
# A library outside the system's directories is found at run time through the rpath.
runtime_dirs = [d for d in library_dirs if not d.startswith(("/usr/lib", "/lib"))]

with open(os.path.join(HERE, "..", "CMakeLists.txt"), encoding="utf-8") as f:
    version = re.search(r"project\(normvals VERSION ([0-9.]+)", f.read()).group(1)

setup(
    name="normvals",
    version=version,
    description="Normal values, Z-scores and values at a Z-score of heart and great-vessel measurements",
    packages=["normvals"],
    ext_modules=[
        Pybind11Extension(
            "normvals._normvals",
            ["src/_normvals.cpp"],
            include_dirs=include_dirs,
            library_dirs=library_dirs,
            runtime_library_dirs=runtime_dirs,
            libraries=["normvals"],
            cxx_std=17,
        )
    ],
    install_requires=["numpy", "pandas"],
    python_requires=">=3.9",
    zip_safe=False,
)
