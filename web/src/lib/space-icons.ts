/** A part of an icon drawn other than by path data alone. */
export type Shape =
  | { path: string }
  | { circle: { cx: number; cy: number; r: number } }
  | { rect: { x: number; y: number; width: number; height: number; rx: number } };

export interface SpaceIconEntry {
  id: string;
  /** English in every language: the editor's tooltip names the icon by it. */
  label: string;
  emoji: string;
  /** Path data on a 24 × 24 grid, drawn in order. */
  paths: string[];
  /** The drawing of an icon whose `paths` are empty. */
  shapes?: Shape[];
}

const circle = (cx: number, cy: number, r: number): Shape => ({ circle: { cx, cy, r } });

/** In the order of the editor's icon grid. */
export const spaceIcons: SpaceIconEntry[] = [
  { id: "mail", label: "Mail", emoji: "\u{1F4E7}", paths: ["M4 6h16v12H4z", "m4 8 8 5 8-5"] },
  {
    id: "chat",
    label: "Chat",
    emoji: "\u{1F4AC}",
    paths: ["M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z"],
  },
  {
    id: "notes",
    label: "Notes",
    emoji: "\u{1F4DD}",
    paths: [
      "M14 3H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V9z",
      "M14 3v6h6",
      "M8 13h8",
      "M8 17h5",
    ],
  },
  {
    id: "code",
    label: "Code",
    emoji: "\u{1F4BB}",
    paths: ["M20 16V8a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8", "M3 16h18", "M8 20h8"],
  },
  {
    id: "focus",
    label: "Focus",
    emoji: "\u{1F3AF}",
    paths: [],
    shapes: [
      ...["M12 3v3", "M12 18v3", "M3 12h3", "M18 12h3"].map((path) => ({ path })),
      circle(12, 12, 7),
      circle(12, 12, 3),
    ],
  },
  {
    id: "launch",
    label: "Launch",
    emoji: "\u{1F680}",
    paths: [
      "M5 19c3-1 5-3 6-6 0 0 5-4 7-11 0 0-7 2-11 7-3 1-5 3-6 6 2 0 3 1 4 2 1 1 2 2 2 4z",
      "M14 10l-4 4",
      "M6 18l-2 2",
    ],
  },
  { id: "spark", label: "Spark", emoji: "\u26A1", paths: ["M13 2 4 14h7l-1 8 10-12h-7z"] },
  {
    id: "flame",
    label: "Flame",
    emoji: "\u{1F525}",
    paths: [
      "M12 3c2 3 4 4 4 8a4 4 0 1 1-8 0c0-2 1-4 4-8z",
      "M12 11c1.2 1.4 2 2.5 2 4a2 2 0 1 1-4 0c0-1.5.7-2.6 2-4z",
    ],
  },
  {
    id: "palette",
    label: "Palette",
    emoji: "\u{1F3A8}",
    paths: [],
    shapes: [
      {
        path: "M12 3a9 9 0 1 0 0 18h1.2a1.8 1.8 0 0 0 0-3.6H12a2.4 2.4 0 0 1 0-4.8h3.4A3.6 3.6 0 0 0 19 9a6 6 0 0 0-7-6z",
      },
      circle(7.5, 10.5, 1),
      circle(12, 7.5, 1),
      circle(16.5, 10.5, 1),
    ],
  },
  {
    id: "music",
    label: "Music",
    emoji: "\u{1F3B5}",
    paths: [],
    shapes: [{ path: "M9 18V5l10-2v13" }, circle(6, 18, 3), circle(16, 16, 3)],
  },
  {
    id: "briefcase",
    label: "Work",
    emoji: "\u{1F4BC}",
    paths: [],
    shapes: [
      { rect: { x: 3, y: 7, width: 18, height: 13, rx: 2 } },
      { path: "M8 7V5a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2" },
      { path: "M3 12h18" },
    ],
  },
  {
    id: "home",
    label: "Home",
    emoji: "\u{1F3E0}",
    paths: ["M3 10.5 12 3l9 7.5", "M5 9.5V21h14V9.5", "M9 21v-6h6v6"],
  },
  {
    id: "star",
    label: "Star",
    emoji: "\u{1F31F}",
    paths: ["M12 3.5 14.9 9.2l6.3.9-4.6 4.5 1.1 6.4L12 17.8 6.3 21l1.1-6.4-4.6-4.5 6.3-.9z"],
  },
  {
    id: "lightbulb",
    label: "Idea",
    emoji: "\u{1F4A1}",
    paths: [
      "M9 18h6",
      "M10 22h4",
      "M12 2a7 7 0 0 0-4 12.8c.6.4 1 1 1.2 1.7h5.6c.2-.7.6-1.3 1.2-1.7A7 7 0 0 0 12 2z",
    ],
  },
  {
    id: "camera",
    label: "Camera",
    emoji: "\u{1F4F8}",
    paths: [],
    shapes: [{ path: "M4 8h3l2-3h6l2 3h3v11H4z" }, circle(12, 13, 3)],
  },
  {
    id: "coffee",
    label: "Coffee",
    emoji: "\u2615",
    paths: ["M4 8h11v6a4 4 0 0 1-4 4H8a4 4 0 0 1-4-4z", "M15 10h2a2 2 0 1 1 0 4h-2", "M6 22h8"],
  },
];

export const DEFAULT_SPACE_ICON = "spark";

const byId = new Map(spaceIcons.map((entry) => [entry.id, entry]));

export const getSpaceIcon = (id?: string | null): SpaceIconEntry =>
  byId.get(id ?? "") ?? byId.get(DEFAULT_SPACE_ICON)!;

export const spaceIconEmoji = (id?: string | null): string => getSpaceIcon(id).emoji;

/** The icon a Space shows: its own, else the one of its emoji, so that older Spaces keep theirs. */
export function resolveSpaceIcon(icon?: string | null, emoji?: string | null): string {
  if (icon && byId.has(icon)) return icon;
  return spaceIcons.find((entry) => entry.emoji === emoji)?.id ?? DEFAULT_SPACE_ICON;
}
