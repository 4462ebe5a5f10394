inherited F: TF
  Lines.Strings = (
    'a'
    'b')
  Widths = (1 2)
  Items = <
    item [0]
      X = 1.5d
    end>
  Data = {
    0A0B}
  P = nil
  inline Fr: TFr
  end
end
