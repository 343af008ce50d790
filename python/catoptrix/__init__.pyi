from os import PathLike
from typing import Any, Callable, Mapping, Optional, Sequence, TypedDict, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, PathLike[str]]
_Focus = Union[int, str]  # 1 or "F1", 2 or "F2"

SPOT_DTYPE: np.dtype[Any]
STATISTICS_DTYPE: np.dtype[Any]

class DesignError(ValueError):
    messages: list[str]
    def __init__(self, messages: Union[str, Sequence[str]]) -> None: ...

class Design:
    @classmethod
    def builtin(cls) -> Design: ...
    @classmethod
    def load(cls, path: _Path) -> Design: ...
    @classmethod
    def from_dict(cls, mapping: Mapping[str, Any], source: str = ...) -> Design: ...
    def to_dict(self) -> dict[str, Any]: ...
    def text(self) -> str: ...
    def save(self, path: _Path) -> None: ...
    def replace(self, **changes: Any) -> Design: ...
    @property
    def name(self) -> str: ...
    @property
    def notes(self) -> str: ...
    @property
    def source(self) -> str: ...
    f1_z: float
    f1_to_f2: Optional[float]
    f2_z: Optional[float]
    secondary_z: float
    tertiary_z: float
    quaternary_z: float
    entrance_radius: float
    exit_aperture: float
    angles_arcmin: list[float]
    path_to_f1: Optional[float]
    relay_path: Optional[float]
    radius_mm: Optional[float]  # None: not stated (220 mm)
    wavelength_nm: Optional[float]  # None: not stated (550 nm)

class FocusFigures(TypedDict):
    plane_z: float
    airy_radius: float
    f_number: float
    focal_length: float

class SurfaceFigures(TypedDict):
    index: int
    vertex_z: float
    semi_aperture: float
    rim_z: float
    inner_radius: float
    inner_z: float
    triangle_count: int
    profile_y: npt.NDArray[np.float64]
    profile_z: npt.NDArray[np.float64]

class BundleCurve(TypedDict):
    bundle: int
    field: float
    rms_radius: npt.NDArray[np.float64]
    geometric_radius: npt.NDArray[np.float64]
    has_curve: bool
    best_offset: float
    best_rms_radius: float
    bracketed: bool

class ThroughFocus(TypedDict):
    nominal_plane_z: float
    half_range: float
    step: float
    offsets: npt.NDArray[np.float64]
    bundles: list[BundleCurve]

class OpdMap(TypedDict):
    waves: npt.NDArray[np.float64]  # n × n, [row j at y[j], column i at x[i]]; NaN: no light
    x: npt.NDArray[np.float64]  # R, on the entrance plane
    y: npt.NDArray[np.float64]

class Psf(TypedDict):
    intensity: npt.NDArray[np.float64]  # over the unaberrated peak; [row at y, column at x]
    x: npt.NDArray[np.float64]  # R from the reference point
    y: npt.NDArray[np.float64]
    x_lambda_n: npt.NDArray[np.float64]  # the same in λN, N = 1/(2 NA)
    y_lambda_n: npt.NDArray[np.float64]
    lambda_n: float  # λN in R
    transform_size: int

class Mtf(TypedDict):
    frequency: npt.NDArray[np.float64]  # cycles/R
    frequency_per_mm: npt.NDArray[np.float64]  # cycles/mm
    tangential: npt.NDArray[np.float64]
    sagittal: npt.NDArray[np.float64]
    limit_tangential: npt.NDArray[np.float64]
    limit_sagittal: npt.NDArray[np.float64]

class EnergyCurve(TypedDict):
    radius: npt.NDArray[np.float64]  # R
    radius_um: npt.NDArray[np.float64]  # µm
    fraction: npt.NDArray[np.float64]  # 0 to 1
    r50: float  # R; NaN when not reached
    r80: float

class EncircledEnergy(TypedDict):
    diffraction: EnergyCurve
    geometric: EnergyCurve

class Scene:
    units: dict[str, str]
    @property
    def design(self) -> Design: ...
    @property
    def pattern(self) -> int: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def lost_rays(self) -> npt.NDArray[np.void]: ...
    @property
    def tones(self) -> npt.NDArray[np.void]: ...
    @property
    def surfaces(self) -> list[SurfaceFigures]: ...
    def focus(self, focus: _Focus) -> FocusFigures: ...
    def spots(self, focus: _Focus, plane: Optional[float] = ...) -> npt.NDArray[np.void]: ...
    def statistics(self, focus: _Focus, plane: Optional[float] = ...) -> npt.NDArray[np.void]: ...
    def through_focus(
        self, focus: _Focus, half_range: Optional[float] = ..., step: Optional[float] = ...
    ) -> ThroughFocus: ...
    def to_json(self) -> str: ...
    # The report tool's JSON member "wavefront" (keys name their units), and
    # in each field bundle's entry "opdMap": OpdMap.
    def wavefront(
        self, pupil_samples: int = ..., field_samples: int = ..., wavelength_nm: Optional[float] = ...
    ) -> dict[str, Any]: ...
    def psf(
        self, focus: _Focus, field: int, pupil_samples: int = ..., wavelength_nm: Optional[float] = ...
    ) -> Psf: ...
    def mtf(
        self, focus: _Focus, field: int, pupil_samples: int = ..., wavelength_nm: Optional[float] = ...
    ) -> Mtf: ...
    def encircled_energy(
        self, focus: _Focus, field: int, pupil_samples: int = ..., wavelength_nm: Optional[float] = ...
    ) -> EncircledEnergy: ...

def build(
    design: Optional[Design] = ..., pattern: int = ..., threads: Optional[int] = ...
) -> Scene: ...

class SearchResult:
    design: Design
    free: dict[str, float]
    start: dict[str, float]
    merit: str
    merit_before: Optional[float]
    merit_after: Optional[float]
    evaluations: int
    cancelled: bool
    stop_reason: str
    summary: list[str]

def optimise(
    design: Design,
    free: Mapping[str, Sequence[float]],
    merit: str = ...,
    focus: str = ...,
    weights: Optional[Sequence[float]] = ...,
    max_shadow_fraction: Optional[float] = ...,
    method: str = ...,
    global_method: Optional[str] = ...,
    max_evaluations: int = ...,
    global_evaluations: Optional[int] = ...,
    seed: int = ...,
    tolerance: Optional[float] = ...,
    threads: Optional[int] = ...,
    progress: Optional[Callable[[int, Optional[float], Optional[float]], Any]] = ...,
) -> SearchResult: ...
