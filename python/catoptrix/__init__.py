"""Catoptrix from Python: build four-mirror two-focus telescopes, read their spots.

    >>> import catoptrix
    >>> design = catoptrix.Design.load("designs/long-relay.toml")
    >>> scene = catoptrix.build(design.replace(quaternary_z=1.16))
    >>> scene.statistics(2)["rms_radius"]        # F2, per bundle, in R

Lengths are in R, the primary's radius of curvature, with z along the axis from
its centre of curvature (the primary's vertex at z = 1); field angles are in
arcminutes. Every figure is the report tool's to the last bit:
``scene.to_json()`` is ``catoptrix-report --json`` byte for byte.

Builds are serialised: the model is one record per process, so a build waits
for the one before it. The GIL is released while it waits and while it works,
so other Python threads run meanwhile, and every Scene keeps copies of what it
shows, so a later build never changes an earlier scene.

``catoptrix.optimise(design, {"quaternary_z": (1.16, 1.19)})`` searches for the
best design within bounds, as ``catoptrix-report --optimise`` does.

``scene.wavefront()`` gives the wavefront figures of every focus and field
(RMS and peak-to-valley OPD, Strehl ratio, Zernike terms, through focus) as
``catoptrix-report --wavefront --json`` does, and ``scene.psf(2, 0)``,
``scene.mtf(2, 0)`` and ``scene.encircled_energy(2, 0)`` the curves and
pictures behind them as numpy arrays.
"""

import json as _json
import math as _math
import operator as _operator
import tomllib as _tomllib

import numpy as _np

from . import _catoptrix
from ._errors import DesignError

__all__ = ["Design", "DesignError", "Scene", "SearchResult", "build", "optimise", "SPOT_DTYPE",
           "STATISTICS_DTYPE"]

# The keys of a design, by table, as a design file holds them.
_TABLES = {
    "foci": ("f1_z", "f1_to_f2", "f2_z"),
    "mirrors": ("secondary_z", "tertiary_z", "quaternary_z"),
    "aperture": ("entrance_radius", "exit_aperture"),
    "field": ("angles_arcmin",),
    "paths": ("path_to_f1", "relay_path"),
    "scale": ("radius_mm", "wavelength_nm"),
}
_TABLE_OF = {key: table for table, keys in _TABLES.items() for key in keys}
# F2 is given one way or the other: setting one drops the other.
_EXCLUSIVE = {"f1_to_f2": "f2_z", "f2_z": "f1_to_f2"}


def _toml_value(key, value):
    if isinstance(value, bool):
        raise TypeError(f"{key} must be a number, not a bool")
    if isinstance(value, str):
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'
    if isinstance(value, (list, tuple, _np.ndarray)):
        return "[" + ", ".join(_toml_value(key, v) for v in value) + "]"
    number = float(value)
    if _math.isnan(number):
        return "nan"
    if _math.isinf(number):
        return "inf" if number > 0 else "-inf"
    # repr is the shortest text that reads back to the same double; TOML needs
    # a float to show its point or exponent.
    text = repr(number)
    return text if ("." in text or "e" in text) else text + ".0"


def _toml_text(mapping):
    lines = []
    for key, value in mapping.items():
        if not isinstance(value, dict):
            lines.append(f"{key} = {_toml_value(key, value)}")
    for table, values in mapping.items():
        if isinstance(values, dict):
            lines.append(f"[{table}]")
            for key, value in values.items():
                lines.append(f"{key} = {_toml_value(table + '.' + key, value)}")
    return "\n".join(lines) + "\n"


class Design:
    """A telescope design: an immutable record of the figures the mirrors are
    generated from, with the keys and checks of a design file.

    Make one with ``Design.builtin()``, ``Design.load(path)`` or
    ``Design.from_dict({...})``; derive others with ``design.replace(...)``.
    A design that cannot be read or fails the checks made before generation
    raises DesignError with the report tool's message; the checks of the
    generated mirrors run in ``build``.
    """

    __slots__ = ("_record",)

    def __init__(self, record):
        if not isinstance(record, _catoptrix.DesignRecord):
            raise TypeError("use Design.builtin(), Design.load() or Design.from_dict()")
        problems = record.checks()
        if problems:
            raise DesignError(problems)
        object.__setattr__(self, "_record", record)

    def __setattr__(self, name, value):
        raise AttributeError("a Design is immutable: use design.replace(...)")

    @classmethod
    def builtin(cls):
        """The built-in design, the one the viewer shows when given none."""
        return cls(_catoptrix.builtin_design())

    @classmethod
    def load(cls, path):
        """Reads a design file (TOML); DesignError names what is wrong."""
        return cls(_catoptrix.load_design(str(path)))

    @classmethod
    def from_dict(cls, mapping, source="design"):
        """A design from a dict shaped like a design file::

            {"name": "...", "foci": {"f1_z": 0.9, "f1_to_f2": 0.3},
             "mirrors": {...}, "aperture": {...}, "field": {"angles_arcmin": [...]},
             "paths": {...}}

        It is read as the design file would be, so the same keys are required
        and refused; ``source`` names it in messages.
        """
        return cls(_catoptrix.parse_design(_toml_text(mapping), source))

    def to_dict(self):
        """The design as a dict shaped like its design file."""
        return _tomllib.loads(self.text())

    def text(self):
        """The design file's text, which reads back to the same bits."""
        return self._record.text()

    def save(self, path):
        """Writes the design file: complete, or not at all (OSError says why)."""
        try:
            _catoptrix.save_design(self._record, str(path))
        except RuntimeError as error:
            raise OSError(str(error)) from None

    def replace(self, **changes):
        """A new design with some figures changed, by their design-file keys
        (``quaternary_z=1.16``, ``angles_arcmin=[...]``, ``name="..."``).
        Setting ``f2_z`` drops ``f1_to_f2`` and the other way round; a path set
        to None is no longer pinned."""
        mapping = self.to_dict()
        for key, value in changes.items():
            if key in ("name", "notes"):
                mapping[key] = value
                continue
            if key not in _TABLE_OF:
                raise TypeError(f"{key!r} is not a design key")
            table = mapping.setdefault(_TABLE_OF[key], {})
            if key in _EXCLUSIVE:
                table.pop(_EXCLUSIVE[key], None)
            if value is None:
                table.pop(key, None)
            else:
                table[key] = value
        mapping = {k: v for k, v in mapping.items() if v != {}}
        return Design.from_dict(mapping, source=self.source)

    @property
    def name(self):
        return self._record.name

    @property
    def notes(self):
        return self._record.notes

    @property
    def source(self):
        """What messages call the design: its file, or "built-in design"."""
        return self._record.source

    def __getattr__(self, key):
        # The figures by their design-file keys: design.quaternary_z.
        if key in _TABLE_OF:
            return self.to_dict().get(_TABLE_OF[key], {}).get(key)
        raise AttributeError(key)

    def __eq__(self, other):
        return isinstance(other, Design) and self._record.same_figures(other._record)

    def __hash__(self):
        return hash(self.text())

    def __repr__(self):
        return f"<catoptrix.Design {self.name or self.source!r}>"


# Spots: bundle -1 is the display bundle, 0-4 the field bundles; field in
# arcminutes; ring and ray index the ray in its bundle; x and y in R, measured
# from the axis on the plane.
SPOT_DTYPE = _np.dtype(
    [("bundle", "i4"), ("field", "f8"), ("ring", "i4"), ("ray", "i4"), ("x", "f8"), ("y", "f8")]
)
# Statistics, one row a bundle: lengths in R, field in arcminutes, ratios to
# the Airy radius. A bundle without spots has NaN for centroid and radii.
STATISTICS_DTYPE = _np.dtype(
    [("focus", "i4"), ("bundle", "i4"), ("field", "f8"), ("rays", "i4"), ("spots", "i4"),
     ("has_chief", "?"), ("chief_x", "f8"), ("chief_y", "f8"),
     ("centroid_x", "f8"), ("centroid_y", "f8"), ("rms_radius", "f8"),
     ("geometric_radius", "f8"), ("airy_radius", "f8"), ("rms_in_airy", "f8"),
     ("geometric_in_airy", "f8")]
)
_NO_SPOT_FIELDS = ("centroid_x", "centroid_y", "rms_radius", "geometric_radius",
                   "rms_in_airy", "geometric_in_airy")


def _records(columns, dtype):
    first = next(iter(columns.values()))
    out = _np.empty(len(first), dtype=dtype)
    for name, values in columns.items():
        out[name] = values
    out.flags.writeable = False
    return out


def _statistics(rows):
    out = _np.empty(len(rows), dtype=STATISTICS_DTYPE)
    for i, row in enumerate(rows):
        out[i] = tuple(row[name] for name in STATISTICS_DTYPE.names)
        if row["spots"] == 0:
            for name in _NO_SPOT_FIELDS:
                out[i][name] = _math.nan
    out.flags.writeable = False
    return out


def _integer(name, value):
    if isinstance(value, bool):
        raise TypeError(f"{name} must be an integer, not a bool")
    try:
        return _operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {value!r}") from None


def _number(name, value):
    if isinstance(value, bool) or not isinstance(value, (int, float, _np.floating, _np.integer)):
        raise TypeError(f"{name} must be a number, not {value!r}")
    return float(value)


def _focus_index(focus):
    if focus in (1, "F1", "f1"):
        return 1
    if focus in (2, "F2", "f2"):
        return 2
    raise ValueError(f"focus must be 1 or 'F1', 2 or 'F2', not {focus!r}")


class Scene:
    """One build: the generated mirrors, the traced bundles and their spots.

    Everything it shows is copied when it is built, so a later build does not
    change it. Lengths are in R, z along the axis from the primary's centre of
    curvature; field angles in arcminutes. ``units`` names them.
    """

    units = {"length": "R (the primary's radius of curvature)", "field": "arcmin",
             "z": "R from the primary's centre of curvature"}

    def __init__(self, record):
        self._record = record
        self._last_wavefront = None  # (arguments, the analysis) of the last wavefront

    @property
    def design(self):
        """The Design that was built."""
        return Design(self._record.design)

    @property
    def pattern(self):
        """The bundle pattern: 0 none, 1 a single ray, 2 rings, 3 two diameters."""
        return self._record.pattern

    @property
    def warnings(self):
        """What the design loses without being wrong, as the report tool warns."""
        return list(self._record.warnings)

    @property
    def lost_rays(self):
        """The rays the trace lost: a structured array (bundle, ring, ray)."""
        return _records(self._record.lost_rays,
                        _np.dtype([("bundle", "i4"), ("ring", "i4"), ("ray", "i4")]))

    @property
    def tones(self):
        """The self-checks' tones in the order they sounded (none were heard):
        frequency_hz, duration_ms and the field ray (bundle, ring, ray, surface)."""
        dtype = _np.dtype([("frequency_hz", "i4"), ("duration_ms", "i4"), ("bundle", "i4"),
                           ("ring", "i4"), ("ray", "i4"), ("surface", "i4")])
        return _np.array(self._record.tones, dtype=dtype)

    @property
    def surfaces(self):
        """The four mirrors (index 1 primary to 4 quaternary): vertex_z,
        semi_aperture, rim_z, inner_radius, inner_z, triangle_count, and the
        profile as the design rays meet it, profile_y and profile_z (R, model
        coordinates), one point per design ray."""
        return self._record.surfaces

    def focus(self, focus):
        """F1 or F2: the nominal plane's z, the Airy radius and the focal length
        (R) and the working f-number."""
        return self._record.focus(_focus_index(focus))

    def spots(self, focus, plane=None):
        """Every spot at F1 (1) or F2 (2) on the nominal plane, or on the plane
        z = ``plane`` (R, from the primary's centre of curvature): a structured
        array of SPOT_DTYPE (bundle, field, ring, ray, x, y) in drawing order."""
        return _records(self._record.spots(_focus_index(focus), plane), SPOT_DTYPE)

    def statistics(self, focus, plane=None):
        """Per bundle at F1 (1) or F2 (2), on the nominal plane or the plane z =
        ``plane``: rays, spots, chief ray, centroid, RMS and geometric radius
        about the centroid and both over the Airy radius (STATISTICS_DTYPE)."""
        return _statistics(self._record.statistics(_focus_index(focus), plane))

    def through_focus(self, focus, half_range=None, step=None):
        """The RMS and geometric radius of each bundle on planes through F1 (1)
        or F2 (2), as ``catoptrix-report --through-focus``: by default over
        ±2 λN² in 41 planes. Returns a dict: offsets (R from the nominal plane),
        nominal_plane_z, half_range, step, and per bundle rms_radius and
        geometric_radius (arrays over the offsets), best_offset, best_rms_radius
        and bracketed (False when the smallest RMS is an end of the sweep)."""
        return self._record.through_focus(_focus_index(focus), half_range or 0.0, step or 0.0)

    def to_json(self):
        """The report as JSON, byte for byte ``catoptrix-report --json`` for the
        same design and pattern."""
        return self._record.json

    def wavefront(self, pupil_samples=64, field_samples=0, wavelength_nm=None):
        """The wavefront analysis of every focus and field: the member
        "wavefront" of ``catoptrix-report --wavefront --json`` (with
        ``--pupil-samples``, ``--field-samples`` and ``--wavelength-nm``), as a
        dict with the same keys and the same values, bit for bit. Each key
        names its unit ("Waves", "R", "Um", "Arcmin", ...; the dict's "units"
        says what they are); a figure that does not exist is None.

        pupil_samples  the dense pupil: n × n points over the entrance
                       aperture, 8 to 1024 (default 64)
        field_samples  field angles added evenly between 0 and the largest
                       bundle's, 0 to 1000 (default none)
        wavelength_nm  λ of the analysis, above 0 and at most 1e6 nm
                       (default: the design's, 550 nm built in)

        Each field bundle's entry (those with "psf") also holds "opdMap": its
        OPD over the dense pupil, "waves" an n × n array (row j at y[j],
        column i at x[i], NaN where no light passes) and the axes "x" and "y"
        (R, on the entrance plane). Raises ValueError for an argument out of
        range, TypeError for one that is no number.
        """
        record = self._wavefront(pupil_samples, field_samples, wavelength_nm)
        figures = _json.loads(record.json)["wavefront"]
        for focus in (1, 2):
            for field in figures[f"F{focus}"]["fields"]:
                if "psf" in field:  # a field bundle's, with its pictures
                    field["opdMap"] = record.opd_map(focus, field["bundle"])
        return figures

    def psf(self, focus, field, pupil_samples=64, wavelength_nm=None):
        """The middle of the PSF of field bundle ``field`` (0 to 4) at F1 (1)
        or F2 (2), as the wavefront analysis computes it: a dict with
        "intensity", a square array over the unaberrated peak of the same
        obscured pupil (row j at y[j], column i at x[i]); the axes "x" and "y"
        (R, from the reference point: the bundle's centroid on the plane) and
        "x_lambda_n", "y_lambda_n" (the same in λN, N the working f-number
        1/(2 NA)); "lambda_n", λN in R; and "transform_size", the samples a
        side of the FFT it was cut from."""
        return self._field_figures("psf", focus, field, pupil_samples, wavelength_nm)

    def mtf(self, focus, field, pupil_samples=64, wavelength_nm=None):
        """The MTF of field bundle ``field`` (0 to 4) at F1 (1) or F2 (2): a
        dict of arrays over "frequency" (cycles/R) and "frequency_per_mm"
        (cycles/mm at the design's scale): "tangential" and "sagittal" (along
        and across the field's own direction) and the diffraction limit of
        the same obscured pupil, "limit_tangential" and "limit_sagittal";
        each from 1 at frequency 0."""
        return self._field_figures("mtf", focus, field, pupil_samples, wavelength_nm)

    def encircled_energy(self, focus, field, pupil_samples=64, wavelength_nm=None):
        """The encircled energy of field bundle ``field`` (0 to 4) at F1 (1)
        or F2 (2): "diffraction" (of the PSF) and "geometric" (of the dense
        pupil's spots), each a dict with "radius" (R, about the reference
        point), "radius_um" (µm at the design's scale), "fraction" (0 to 1,
        of the light that reaches the focus) and the radii holding 50 % and
        80 %, "r50" and "r80" (R; NaN when the curve does not reach them)."""
        return self._field_figures("encircled_energy", focus, field, pupil_samples,
                                   wavelength_nm)

    def _field_figures(self, name, focus, field, pupil_samples, wavelength_nm):
        index = _focus_index(focus)
        bundle = _integer("field", field)
        record = self._wavefront(pupil_samples, 0, wavelength_nm)
        return getattr(record, name)(index, bundle)

    def _wavefront(self, pupil_samples, field_samples, wavelength_nm):
        # One analysis serves the figures of every focus and field: the last
        # one is kept, so that psf, mtf and encircled_energy of one pupil and
        # wavelength trace it once.
        key = (_integer("pupil_samples", pupil_samples), _integer("field_samples", field_samples),
               None if wavelength_nm is None else _number("wavelength_nm", wavelength_nm))
        cached = self._last_wavefront
        if cached is None or cached[0] != key:
            cached = (key, self._record.wavefront(*key))
            self._last_wavefront = cached
        return cached[1]

    def __repr__(self):
        return f"<catoptrix.Scene of {self._record.design.source!r}, pattern {self.pattern}>"


def build(design=None, pattern=2, threads=None):
    """Builds a telescope: the whole start-up computation of the viewer.

    Checks the design, generates mirrors 2 to 4, builds the meshes, traces the
    display bundle and the five field bundles and centres the scene, as the
    viewer and the report tool do, and returns a Scene.

    design   a Design (default: the built-in one)
    pattern  the bundle: 0 none, 1 a single ray, 2 the viewer's rings
             (default), 3 two crossed diameters
    threads  threads of the build (default: every core); every count gives
             the same bits

    Raises DesignError, with the report tool's messages, when the design or its
    generated mirrors fail their checks.

    Builds are serialised: the model is one record per process, so a build in
    another thread waits for this one. The GIL is released meanwhile, so a
    ThreadPoolExecutor sweep keeps its other Python work running.
    """
    if design is None:
        design = Design.builtin()
    if not isinstance(design, Design):
        raise TypeError("design must be a catoptrix.Design")
    if threads is None:
        threads = _catoptrix.hardware_threads()
    return Scene(_catoptrix.build(design._record, int(pattern), int(threads)))


class SearchResult:
    """What ``optimise`` found: the best design (``design``, a Design under
    the start's name and notes), the free figures there (``free``) and at the
    start (``start``), the merit before and after (None where the design had
    none), the evaluations, whether it was cancelled, why it stopped, and
    ``summary``: the lines the report tool prints and writes into the heading
    of its result."""

    __slots__ = ("design", "free", "start", "merit", "merit_before", "merit_after",
                 "evaluations", "cancelled", "stop_reason", "summary")

    def __init__(self, record):
        for key in self.__slots__:
            value = record[key]
            object.__setattr__(self, key, Design(value) if key == "design" else value)

    def __setattr__(self, name, value):
        raise AttributeError("a SearchResult is immutable")

    def __repr__(self):
        return (f"<catoptrix.SearchResult {self.free}, merit {self.merit_before!r} -> "
                f"{self.merit_after!r}, {self.evaluations} evaluations: {self.stop_reason}>")


def _search_value(key, value):
    # Counts, seeds, the pupil's samples and the field's number are TOML
    # integers; every other figure is a float.
    whole = key.startswith("method.") or key in ("merit.pupil_samples", "merit.field")
    if isinstance(value, int) and not isinstance(value, bool) and whole:
        return str(value)
    if isinstance(value, dict):
        return "{ " + ", ".join(f"{k} = {_toml_value(key + '.' + k, v)}" for k, v in value.items()) + " }"
    return _toml_value(key, value)


def optimise(design, free, merit="rms_spot", focus="F2", weights=None, max_shadow_fraction=None,
             method="bobyqa", global_method=None, max_evaluations=100, global_evaluations=None,
             seed=1, tolerance=None, threads=None, progress=None, pupil_samples=None, field=None):
    """Searches for the best design near ``design``: ``catoptrix-report
    --optimise`` with the search given as arguments instead of a file.

    free                 {design-file key: (lower, upper)} or (lower, upper, start);
                         the start is the design's own figure unless given
    merit                the kind of merit: "rms_spot" (default), the weighted RMS
                         over the field of each bundle's RMS spot radius on the
                         nominal plane, in Airy radii; "rms_wavefront", the
                         weighted RMS over the field of each bundle's RMS
                         wavefront without tilt, in waves; "strehl", 1 - the
                         Strehl ratio of one field bundle (the mean of the two
                         foci's at "both")
    focus                "F2" (default), "F1" or "both": where the merit is taken
    weights              five weights, one a field bundle (default: all 1)
    pupil_samples        the wavefront merits' pupil, n x n points (8 to 256,
                         default 32)
    field                the strehl merit's field bundle, 0 to 4 (default: the
                         one at the largest angle)
    max_shadow_fraction  the most light (of what the secondary lets through)
                         that the quaternary's back may take (default: any)
    method               local: "bobyqa", "cobyla", "nelder-mead" or "subplex"
    global_method        None, "direct" or "crs2", run over the bounds first,
                         with global_evaluations of the max_evaluations
    seed, tolerance      crs2's random numbers; the relative change of the
                         figures that ends the local search (default 1e-6)
    threads              threads of each build (default: every core)
    progress             called as progress(evaluations, merit, best_merit)
                         after every build; a true return stops the search

    Every trial is a generated design; one that fails its checks, shadows more
    than allowed or has a weighed bundle without a spot is infeasible. Ctrl+C
    stops the search after the build in progress and returns the best so far
    (``cancelled`` True). A bad argument raises ValueError with the report
    tool's words; a search in which no trial builds raises DesignError. Builds
    of other threads wait until the search ends.
    """
    if not isinstance(design, Design):
        raise TypeError("design must be a catoptrix.Design")
    bounds = {}
    for key, value in dict(free).items():
        value = tuple(value)
        if len(value) == 2:
            bounds[key] = list(value)
        elif len(value) == 3:
            bounds[key] = {"lower": value[0], "upper": value[1], "start": value[2]}
        else:
            raise ValueError(f"free[{key!r}]: takes (lower, upper) or (lower, upper, start)")
    tables = {"free": bounds, "merit": {"kind": merit, "focus": focus}, "constraints": {},
              "method": {"local": method, "max_evaluations": max_evaluations, "seed": seed}}
    if weights is not None:
        tables["merit"]["weights"] = list(weights)
    if pupil_samples is not None:
        tables["merit"]["pupil_samples"] = pupil_samples
    if field is not None:
        tables["merit"]["field"] = field
    if max_shadow_fraction is not None:
        tables["constraints"]["max_shadow_fraction"] = max_shadow_fraction
    if global_method is not None:
        tables["method"]["global"] = global_method
    if global_evaluations is not None:
        tables["method"]["global_evaluations"] = global_evaluations
    if tolerance is not None:
        tables["method"]["tolerance"] = tolerance
    lines = []
    for table, values in tables.items():
        lines.append(f"[{table}]")
        lines += [f"{k} = {_search_value(table + '.' + k, v)}" for k, v in values.items()]
    if threads is None:
        threads = _catoptrix.hardware_threads()
    record = _catoptrix.optimise(design._record, "\n".join(lines) + "\n", int(threads), progress)
    if not record["feasible"]:
        raise DesignError([f"{design.source}: no design of the search builds within its "
                           f"constraints ({record['evaluations']} evaluations; the start: "
                           f"{record['refusal']})"])
    return SearchResult(record)
