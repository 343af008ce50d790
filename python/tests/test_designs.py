"""Designs: immutable records with the design file's keys, and the report
tool's messages for a design that cannot be read or built."""

import json
import re

import pytest

import catoptrix
from conftest import GALLERY, SOURCE_DIR, report

GOOD = """name = "Case"
[foci]
f1_z = 0.9
f1_to_f2 = 0.3
[mirrors]
secondary_z = 0.3520547945205481
tertiary_z = 1.35
quaternary_z = 1.17
[aperture]
entrance_radius = 0.20833333333333334
exit_aperture = 0.18
[field]
angles_arcmin = [0.0, 0.5, 1.0, 1.5, 2.0]
"""

# Each bad design as a file: refused when read (a key unknown or missing, a
# wrong type), before generation (the order of vertex and focus), and after it
# (an entrance too narrow to generate the rays next to the axis).
BAD = {
    "unknown-key": GOOD.replace("f1_z = 0.9", "f1_z = 0.9\nf0_z = 0.1"),
    "missing-key": GOOD.replace("tertiary_z = 1.35\n", ""),
    "string-for-number": GOOD.replace("quaternary_z = 1.17", 'quaternary_z = "1.17"'),
    "secondary-past-focus": GOOD.replace("secondary_z = 0.3520547945205481", "secondary_z = 0.5"),
    "narrow-entrance": GOOD.replace("entrance_radius = 0.20833333333333334",
                                    "entrance_radius = 1e-6"),
}


def report_messages(path):
    done = report("--json", "--design", path, check=False)
    assert done.returncode in (1, 2)
    prefix = "catoptrix-report: "
    lines = done.stderr.splitlines()
    assert lines and all(line.startswith(prefix) for line in lines)
    return [line[len(prefix):] for line in lines]


@pytest.mark.parametrize("case", sorted(BAD))
def test_a_bad_design_raises_the_report_tools_message(case, tmp_path):
    path = tmp_path / f"{case}.toml"
    path.write_text(BAD[case])
    with pytest.raises(catoptrix.DesignError) as raised:
        catoptrix.build(catoptrix.Design.load(path))
    assert raised.value.messages == report_messages(path)
    assert str(raised.value) == "\n".join(report_messages(path))


def test_a_folder_is_not_read_as_a_design(tmp_path):
    with pytest.raises(catoptrix.DesignError) as raised:
        catoptrix.Design.load(tmp_path)
    assert raised.value.messages == report_messages(tmp_path)


def test_from_dict_is_read_as_the_file_would_be():
    good = catoptrix.Design.from_dict(
        {"name": "Case",
         "foci": {"f1_z": 0.9, "f1_to_f2": 0.3},
         "mirrors": {"secondary_z": 0.3520547945205481, "tertiary_z": 1.35, "quaternary_z": 1.17},
         "aperture": {"entrance_radius": 0.20833333333333334, "exit_aperture": 0.18},
         "field": {"angles_arcmin": [0, 0.5, 1, 1.5, 2]}})
    assert good.text() == catoptrix.Design.from_dict(good.to_dict()).text()
    assert good.quaternary_z == 1.17 and good.angles_arcmin == [0.0, 0.5, 1.0, 1.5, 2.0]
    with pytest.raises(catoptrix.DesignError, match=r"^mine: .*f0_z"):
        catoptrix.Design.from_dict({**good.to_dict(), "foci": {"f0_z": 1.0}}, source="mine")


def test_replace_changes_one_figure_and_keeps_the_rest(tmp_path):
    base = catoptrix.Design.load(SOURCE_DIR / "designs" / "long-relay.toml")
    moved = base.replace(quaternary_z=1.16)
    assert moved.quaternary_z == 1.16 and base.quaternary_z != 1.16
    assert moved.replace(quaternary_z=base.quaternary_z) == base
    by_f2 = base.replace(f2_z=1.25)
    assert by_f2.f2_z == 1.25 and by_f2.f1_to_f2 is None
    with pytest.raises(TypeError):
        base.replace(quaternary=1.16)
    with pytest.raises(AttributeError):
        base.name = "other"
    with pytest.raises(catoptrix.DesignError, match="secondary_z"):
        base.replace(secondary_z=0.5)


def figures_only(text):
    """The report's JSON text without its "design" member, which names the
    design and its file: three lines of their own."""
    return re.sub(r'\n  "design":\{\n[^\n]*\n[^\n]*\},', "", text)


@pytest.mark.parametrize("path", [None, *GALLERY], ids=lambda p: p.stem if p else "builtin")
def test_save_writes_a_file_that_loads_to_the_same_bits(path, tmp_path):
    design = catoptrix.Design.load(path) if path else catoptrix.Design.builtin()
    out = tmp_path / "saved.toml"
    design.save(out)
    again = catoptrix.Design.load(out)
    assert again == design
    # The JSON names the file each was read from; every figure is the same.
    assert figures_only(catoptrix.build(again).to_json()) == \
        figures_only(catoptrix.build(design).to_json())
    assert json.loads(catoptrix.build(again).to_json())["design"]["file"] == str(out)


def test_save_into_a_missing_folder_is_an_os_error(tmp_path):
    with pytest.raises(OSError):
        catoptrix.Design.builtin().save(tmp_path / "no" / "such.toml")


def test_the_json_names_the_design_and_the_file_it_was_read_from():
    def named(design):
        return json.loads(catoptrix.build(design, pattern=0).to_json())["design"]

    relay = SOURCE_DIR / "designs" / "long-relay.toml"
    assert named(catoptrix.Design.builtin()) == {"name": "Built-in design", "file": None}
    assert named(catoptrix.Design.load(relay)) == {"name": "Longer relay", "file": str(relay)}
    # A changed design is no longer the file's.
    changed = catoptrix.Design.load(relay).replace(quaternary_z=1.178)
    assert named(changed) == {"name": "Longer relay", "file": None}
