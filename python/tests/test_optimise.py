"""The design search from Python: the report tool's search, to the bit."""

import pytest

import catoptrix
from conftest import SOURCE_DIR, report

LONG_RELAY = (SOURCE_DIR / "designs" / "long-relay.toml").resolve()
EDGE = [0, 0, 0, 0, 1]  # the 2' field bundle alone


def edge_of_field_f2(design):
    stats = catoptrix.build(design).statistics(2)
    return float(stats[stats["bundle"] == 4]["rms_in_airy"][0])


def test_the_free_quaternary_beats_the_hand_sweep_as_the_report_tool_does(tmp_path):
    relay = catoptrix.Design.load(LONG_RELAY)
    result = catoptrix.optimise(relay, {"quaternary_z": (1.16, 1.19)}, weights=EDGE,
                                max_evaluations=40)
    # The gallery's 0.120 Airy radii at 2'; the hand sweep's 0.023 at 1.178.
    assert result.merit_before == pytest.approx(0.1196, abs=5e-4)
    assert result.merit_after <= 0.025
    assert edge_of_field_f2(result.design) == result.merit_after
    assert result.design.quaternary_z == result.free["quaternary_z"]
    assert result.design.quaternary_z == pytest.approx(1.178, abs=1e-3)
    assert result.start == {"quaternary_z": 1.17}
    assert result.design.name == "Longer relay"
    assert not result.cancelled and result.stop_reason == "the figures settled"

    search = tmp_path / "search.toml"
    search.write_text(f'start = "{LONG_RELAY}"\nresult = "best.toml"\n'
                      '[free]\nquaternary_z = [1.16, 1.19]\n'
                      '[merit]\nweights = [0, 0, 0, 0, 1]\n[method]\nmax_evaluations = 40\n')
    report("--optimise", search)
    tool = catoptrix.Design.load(tmp_path / "best.toml")
    assert tool.quaternary_z == result.design.quaternary_z
    assert [f"# {line}" in (tmp_path / "best.toml").read_text() for line in result.summary] == \
        [True] * len(result.summary)


def test_a_wavefront_merit_is_the_report_tools_to_the_bit(tmp_path):
    relay = catoptrix.Design.load(LONG_RELAY)
    result = catoptrix.optimise(relay, {"quaternary_z": (1.16, 1.19)}, merit="strehl", field=3,
                                pupil_samples=48, max_evaluations=15)
    assert "1 - Strehl ratio of field bundle 3 at F2, on a pupil of 48 x 48" in result.merit
    assert result.merit_after < result.merit_before

    search = tmp_path / "search.toml"
    search.write_text(f'start = "{LONG_RELAY}"\nresult = "best.toml"\n'
                      '[free]\nquaternary_z = [1.16, 1.19]\n'
                      '[merit]\nkind = "strehl"\nfield = 3\npupil_samples = 48\n'
                      '[method]\nmax_evaluations = 15\n')
    report("--optimise", search)
    heading = (tmp_path / "best.toml").read_text().split("# merit before ")[1].split("\n")[0]
    before, after = heading.split(", after ")
    assert (float(before), float(after)) == (result.merit_before, result.merit_after)
    assert catoptrix.Design.load(tmp_path / "best.toml").quaternary_z == result.design.quaternary_z


def test_progress_sees_every_evaluation_and_can_stop_the_search():
    seen = []

    def progress(evaluations, merit, best):
        seen.append((evaluations, merit, best))
        return evaluations == 5

    relay = catoptrix.Design.load(LONG_RELAY)
    result = catoptrix.optimise(relay, {"quaternary_z": (1.10, 1.30, 1.17)}, global_method="direct",
                                max_evaluations=1000, progress=progress)
    assert [s[0] for s in seen] == [1, 2, 3, 4, 5]
    assert result.evaluations == 5 and result.cancelled
    assert result.merit_after == min(s[1] for s in seen if s[1] is not None)
    assert seen[-1][2] == result.merit_after


def test_an_exception_in_progress_ends_the_search_and_is_raised():
    def progress(evaluations, merit, best):
        raise KeyError("stop here")

    with pytest.raises(KeyError, match="stop here"):
        catoptrix.optimise(catoptrix.Design.load(LONG_RELAY), {"quaternary_z": (1.16, 1.19)},
                           progress=progress)
    # The module builds as before.
    assert catoptrix.build().statistics(2).size == 6


@pytest.mark.parametrize("arguments, message", [
    ({"free": {"quaternary": (1.0, 2.0)}}, "'quaternary' is no figure of the start design"),
    ({"free": {"quaternary_z": (1.19, 1.16)}}, "lower bound 1.19 must be below"),
    ({"free": {"quaternary_z": (1.16,)}}, "takes (lower, upper) or (lower, upper, start)"),
    ({"focus": "F3"}, "'F3' is none of 'F1', 'F2', 'both'"),
    ({"merit": "wavefront"}, "'wavefront' is no merit; the merits are 'rms_spot'"),
    ({"merit": "strehl", "pupil_samples": 4}, "merit.pupil_samples"),
    ({"merit": "strehl", "field": 5}, "expected a whole number from 0 to 4"),
    ({"weights": [1, 1]}, "expected 5 weights"),
    ({"method": "newton"}, "'newton' is none of"),
    ({"max_evaluations": 0}, "from 1 to 100000"),
    ({"max_shadow_fraction": 2.0}, "must be from 0 to 1"),
    ({"threads": 0}, "threads must be 1 to 1024, not 0"),
])
def test_bad_arguments_get_the_report_tools_words(arguments, message):
    arguments.setdefault("free", {"quaternary_z": (1.16, 1.19)})
    with pytest.raises(ValueError) as raised:
        catoptrix.optimise(catoptrix.Design.load(LONG_RELAY), **arguments)
    assert message in str(raised.value)


def test_a_search_in_which_nothing_builds_raises_design_error():
    relay = catoptrix.Design.load(LONG_RELAY)
    # F2 is at 1.2: a quaternary beyond it never builds.
    with pytest.raises(catoptrix.DesignError, match="no design of the search builds"):
        catoptrix.optimise(relay, {"quaternary_z": (1.25, 1.30, 1.26)}, max_evaluations=5)
