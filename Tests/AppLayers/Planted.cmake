# Two layers for the layer check's own test: Upper may include Lower, Lower nothing but itself.
set(LUMO_APP_LAYERS Lower Upper)
set(LUMO_APP_USES_Lower )
set(LUMO_APP_USES_Upper Lower)
