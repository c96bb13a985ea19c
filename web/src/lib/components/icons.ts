const CIRCLE = "M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z";
const EYE =
  "M2.5 12C4.5 7.7 8 5.5 12 5.5s7.5 2.2 9.5 6.5c-2 4.3-5.5 6.5-9.5 6.5S4.5 16.3 2.5 12zM12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z";
const square = (x: number, y: number) =>
  `M${x + 1} ${y}h4.5a1 1 0 0 1 1 1v4.5a1 1 0 0 1-1 1h-4.5a1 1 0 0 1-1-1v-4.5a1 1 0 0 1 1-1z`;

/** Outlines on a grid of 24 × 24, as SVG path data. */
export const ICONS = {
  bolt: "M13.5 2.5 4.5 13.5H11l-.5 8 9-11H13z",
  book: "M12 6.5C10 4.8 6.5 4.3 3 5v13.5c3.5-.7 7-.2 9 1.5 2-1.7 5.5-2.2 9-1.5V5c-3.5-.7-7-.2-9 1.5zV20",
  check: "m4.5 12.5 5 5 10-11",
  "chevron-down": "m6 9.5 6 6 6-6",
  clock: `${CIRCLE}M12 7.5V12l3 2`,
  cross: "m6 6 12 12M18 6 6 18",
  "cross-circle": `${CIRCLE}M9 9l6 6m0-6-6 6`,
  eye: EYE,
  "eye-off": `${EYE}M4 4l16 16`,
  gear: "M9.5 5.5 10.0 2.5 14.0 2.5 14.5 5.5 16.4 6.6 19.2 5.5 21.2 9.0 18.9 10.9 18.9 13.1 21.2 15.0 19.2 18.5 16.4 17.4 14.5 18.5 14.0 21.5 10.0 21.5 9.5 18.5 7.6 17.4 4.8 18.5 2.8 15.0 5.1 13.1 5.1 10.9 2.8 9.0 4.8 5.5 7.6 6.6zM12 9.2a2.8 2.8 0 1 0 0 5.6 2.8 2.8 0 0 0 0-5.6z",
  grid: square(3.5, 3.5) + square(14, 3.5) + square(3.5, 14) + square(14, 14),
  home: "M4 10.5 12 3.5l8 7V19a1.5 1.5 0 0 1-1.5 1.5h-4v-6h-5v6h-4A1.5 1.5 0 0 1 4 19z",
  hourglass: "M5.5 3h13m-13 18h13M7 3v3.5L12 12l-5 5.5V21M17 3v3.5L12 12l5 5.5V21",
  info: `${CIRCLE}M12 11.5V16m0-8v.01`,
  microphone: "M9 5.5a3 3 0 0 1 6 0v6a3 3 0 0 1-6 0zM5.5 11a6.5 7 0 0 0 13 0M12 18v3.5m-3.5 0h7",
  pencil: "M15.5 4.5l4 4L8 20H4v-4zM13 7l4 4",
  person: "M12 3.5a4 4 0 1 0 0 8 4 4 0 0 0 0-8zM4.5 20.5c.5-3.7 3.5-5.5 7.5-5.5s7 1.8 7.5 5.5",
  plus: "M12 5v14M5 12h14",
  trash: "M4 7h16M10 11v6m4-6v6M6 7l1 13h10l1-13M9 7V4h6v3",
  warning: "M12 3.5 2.5 20h19zM12 10v4m0 3v.01",
};

export type IconName = keyof typeof ICONS;
