/** The name of a button that acts on one entry of many, so that each says which one it is for. */
export const actionLabel = (action: string, entry: string): string => `${action} ${entry}`;
